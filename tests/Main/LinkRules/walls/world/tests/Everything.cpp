// A test opens what it likes: it is outside the program.
#include "ChatForm.h"
#include "Login.h"
int Everything()
{
    return Login() + ChatForm();
}
