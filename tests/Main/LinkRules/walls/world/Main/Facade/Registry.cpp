#include "Registry.h"
int Registry()
{
    return Session();
}
