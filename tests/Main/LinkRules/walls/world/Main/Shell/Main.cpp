#include "ChatForm.h"
#include "ListPage.h"
#include "Login.h"
int main()
{
    return Login() + ListPage() + ChatForm();
}
