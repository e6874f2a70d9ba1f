#pragma once
int Options();
