#pragma once
int Session();
