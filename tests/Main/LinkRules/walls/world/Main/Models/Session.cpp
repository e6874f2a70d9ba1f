#include "Session.h"
#include "Login.h"
#include "Options.h"
int Session()
{
    return Login() + Options();
}
