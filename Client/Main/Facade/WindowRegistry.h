#pragma once
// One list of open windows per window unit, keyed by what each window shows
// (a user id, a group id, a file name). Open brings the window of a key
// forward or makes one, Find looks it up, Close and CloseAll free them.
// Every procedure holds FormListLock for its whole run (main thread only; an
// open may find first, so the lock is re-entrant).
//
// A window leaves the list before it is freed: whatever freeing it does
// (raise, close another window of the list), each step of CloseAll shrinks
// the list, so no window is freed twice and the loop always ends. Windows
// that were deleted elsewhere (closed by the user) drop out by themselves.

#include "VTBugReport.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_SkinManager.h"

#include <QList>
#include <QMutexLocker>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

// Shows a window in front: restored when minimised, shown, raised and made
// active (a window manager may refuse the last); while a TUnaskedOpening
// lives, by the rules for windows nobody asked for (UnaskedWindows.h).
void BringWindowForward(QWidget *window);

template <typename Key, typename Form> class TWindowRegistry
{
public:
    using TFactory = std::function<Form *()>;
    // How a window is freed once it has left the list; FreeWindow by
    // default (hidden, and deleted once no nested loop runs).
    using TDisposer = std::function<void(Form *)>;

    // unit names the window unit in error reports.
    explicit TWindowRegistry(const char *unit, TDisposer disposer = {})
        : FUnit(unit), FDisposer(std::move(disposer))
    {
    }
    ~TWindowRegistry() { CloseAll(); }
    TWindowRegistry(const TWindowRegistry &) = delete;
    TWindowRegistry &operator=(const TWindowRegistry &) = delete;

    // The window of key brought forward, else factory's new window, listed
    // and shown; nullptr when factory makes none (a key nothing knows).
    Form *Open(const Key &key, const TFactory &factory)
    {
        QMutexLocker locker(&FormListLock());
        if (Form *form = FindLocked(key)) {
            FShow(form);
            return form;
        }
        Form *form = factory ? factory() : nullptr;
        if (!form)
            return nullptr;
        FItems.append({key, QPointer<Form>(form)});
        FShow(form);
        return form;
    }

    // How Open shows a window; BringWindowForward by default (notices,
    // which never take the keyboard, show otherwise).
    void ShowWith(void (*show)(QWidget *window)) { FShow = show; }

    // Adds a window made elsewhere (notices open a new one at every call);
    // such keys need not be unique.
    void Add(const Key &key, Form *form)
    {
        QMutexLocker locker(&FormListLock());
        if (form)
            FItems.append({key, QPointer<Form>(form)});
    }

    Form *Find(const Key &key)
    {
        QMutexLocker locker(&FormListLock());
        return FindLocked(key);
    }

    // Hides and frees the first window of key; false when there is none.
    bool Close(const Key &key)
    {
        QMutexLocker locker(&FormListLock());
        Prune();
        for (qsizetype i = 0; i < FItems.size(); ++i)
            if (FItems[i].first == key) {
                Form *form = FItems.takeAt(i).second.data();
                Dispose(form, "TWindowRegistry.Close");
                return true;
            }
        return false;
    }

    // Frees every window, first listed first.
    void CloseAll()
    {
        QMutexLocker locker(&FormListLock());
        for (;;) {
            Prune();
            if (FItems.isEmpty())
                return;
            Form *form = FItems.takeFirst().second.data();
            Dispose(form, "TWindowRegistry.CloseAll");
        }
    }

    int Count()
    {
        QMutexLocker locker(&FormListLock());
        Prune();
        return int(FItems.size());
    }

    // The windows still open, in opening order.
    QList<Form *> Forms()
    {
        QMutexLocker locker(&FormListLock());
        Prune();
        QList<Form *> forms;
        for (const auto &item : std::as_const(FItems))
            forms.append(item.second.data());
        return forms;
    }

private:
    Form *FindLocked(const Key &key)
    {
        Prune();
        for (const auto &item : std::as_const(FItems))
            if (item.first == key)
                return item.second.data();
        return nullptr;
    }

    void Prune()
    {
        FItems.removeIf(
            [](const auto &item) { return item.second.isNull() || ClosedForGood(*item.second); });
    }

    void Dispose(Form *form, const char *method)
    {
        Guarded(TErrorSite{MainPackage, FUnit, method}, [&] {
            if (FDisposer) {
                FDisposer(form);
                return;
            }
            FreeWindow(form);
        });
    }

    const char *FUnit;
    TDisposer FDisposer;
    void (*FShow)(QWidget *window) = BringWindowForward;
    QList<std::pair<Key, QPointer<Form>>> FItems;
};
