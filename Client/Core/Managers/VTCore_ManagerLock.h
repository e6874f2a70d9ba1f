#pragma once
// Holds a manager's lock (its Lock and UnLock) for a scope, so that every
// path out of a handler, a raised report included, releases it.

template <class Manager> class TManagerLock
{
public:
    explicit TManagerLock(Manager &manager) : FManager(manager) { FManager.Lock(); }
    ~TManagerLock() { FManager.UnLock(); }
    TManagerLock(const TManagerLock &) = delete;
    TManagerLock &operator=(const TManagerLock &) = delete;

private:
    Manager &FManager;
};
