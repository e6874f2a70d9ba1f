#include "Login.h"
int Login()
{
    return 1;
}
