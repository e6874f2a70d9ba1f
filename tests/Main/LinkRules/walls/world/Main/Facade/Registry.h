#pragma once
#include "Session.h"
int Registry();
