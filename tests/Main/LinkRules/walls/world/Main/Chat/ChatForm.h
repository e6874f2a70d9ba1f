#pragma once
#include "Registry.h"
int ChatForm();
