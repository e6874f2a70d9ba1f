#pragma once
#include "Registry.h"
int ListPage();
