#pragma once
int Login();
