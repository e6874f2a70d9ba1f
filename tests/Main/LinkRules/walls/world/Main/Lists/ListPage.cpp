#include "ListPage.h"
int ListPage()
{
    return Registry();
}
