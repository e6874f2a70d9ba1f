#pragma once
// For the event filters that see every object's events, those of libraries
// built without run-time type information (the web engine's) too: the
// sanitizer's type check cannot read their types, and such a filter only
// reads QObject's own flags of them.

#define VT_SEES_EVERY_OBJECT __attribute__((no_sanitize("vptr")))
