#pragma once
// What windows count of the to-do list, read under its lock.

class TClientSession;

// The number of to-do items the session holds; 0 without an engine.
int ToDoItemCount(const TClientSession &session);
