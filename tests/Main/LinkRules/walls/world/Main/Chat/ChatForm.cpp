#include "ChatForm.h"
int ChatForm()
{
    return Registry();
}
