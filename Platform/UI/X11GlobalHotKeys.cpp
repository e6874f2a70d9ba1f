#include "GlobalHotKeys.h"

#include "VTBugReport.h"
#include "X11KeyMap.h"

#include <QSocketNotifier>

#include <X11/X.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "X11GlobalHotKeys", method};
}

class TUnsupportedHotKeys : public IGlobalHotKeys
{
public:
    bool Supported() const override { return false; }
    bool Register(int, int) override { return false; }
    void Unregister(int) override {}
};

template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

class TX11GlobalHotKeys : public IGlobalHotKeys
{
public:
    TX11GlobalHotKeys(THotKeyPressed pressed, const QByteArray &displayName)
        : FPressed(std::move(pressed))
    {
        FConnection =
            xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
        if (xcb_connection_has_error(FConnection)) {
            xcb_disconnect(FConnection);
            FConnection = nullptr;
            return;
        }
        const xcb_setup_t *setup = xcb_get_setup(FConnection);
        FRoot = xcb_setup_roots_iterator(setup).data->root;
        FMinKeycode = setup->min_keycode;
        FMaxKeycode = setup->max_keycode;
        FNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(FConnection),
                                                      QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] {
            Guarded(Site("TX11GlobalHotKeys.ReadEvents"), [&] { Drain(); });
        });
    }
    ~TX11GlobalHotKeys() override
    {
        FNotifier.reset();
        if (FConnection)
            xcb_disconnect(FConnection);
    }
    TX11GlobalHotKeys(const TX11GlobalHotKeys &) = delete;
    TX11GlobalHotKeys &operator=(const TX11GlobalHotKeys &) = delete;

    bool Supported() const override { return FConnection != nullptr; }

    bool Register(int id, int shortcut) override
    {
        return Guarded(
            Site("TX11GlobalHotKeys.Register"),
            [&] {
                Unregister(id);
                if (!FConnection)
                    return false;
                const std::optional<TX11KeyCombination> key = X11KeyOfShortcut(shortcut);
                if (!key)
                    return false;
                const xcb_keycode_t keycode = KeycodeOf(key->Keysym);
                if (keycode == 0)
                    return false;
                const TGrab grab{keycode, key->Modifiers};
                // The same key counts whatever the Caps Lock and Num Lock
                // states are: each of their combinations is a grab.
                std::vector<xcb_void_cookie_t> cookies;
                for (uint16_t extra : LockVariants())
                    cookies.push_back(xcb_grab_key_checked(
                        FConnection, 1, FRoot, uint16_t(grab.Modifiers | extra), grab.Keycode,
                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                bool granted = true;
                for (xcb_void_cookie_t cookie : cookies)
                    if (xcb_generic_error_t *error = xcb_request_check(FConnection, cookie)) {
                        granted = false;
                        std::free(error);
                    }
                if (!granted) {
                    Ungrab(grab);
                    Flushed();
                    return false;
                }
                FGrabs[id] = grab;
                Flushed();
                return true;
            },
            false);
    }

    void Unregister(int id) override
    {
        Guarded(Site("TX11GlobalHotKeys.Unregister"), [&] {
            const auto it = FGrabs.find(id);
            if (it == FGrabs.end())
                return;
            const TGrab grab = it->second;
            FGrabs.erase(it);
            // Another id may hold the same key: it keeps its grab.
            for (const auto &[other, held] : FGrabs)
                if (held == grab)
                    return;
            Ungrab(grab);
            Flushed();
        });
    }

private:
    struct TGrab {
        xcb_keycode_t Keycode = 0;
        uint16_t Modifiers = 0;
        friend bool operator==(const TGrab &, const TGrab &) = default;
    };

    std::array<uint16_t, 4> LockVariants()
    {
        const uint16_t numLock = NumLockMask();
        return {0, XCB_MOD_MASK_LOCK, numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)};
    }

    void Ungrab(const TGrab &grab)
    {
        for (uint16_t extra : LockVariants())
            xcb_ungrab_key(FConnection, grab.Keycode, FRoot, uint16_t(grab.Modifiers | extra));
    }

    // Waits for the server to have taken every request, so a key let go is
    // free for others on return; replies may have queued events the
    // notifier will not announce again.
    void Flushed()
    {
        std::free(
            xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
        Drain();
    }

    // The first key code whose symbols hold keysym; 0 when none does.
    xcb_keycode_t KeycodeOf(unsigned long keysym)
    {
        const uint8_t count = uint8_t(FMaxKeycode - FMinKeycode + 1);
        TReply<xcb_get_keyboard_mapping_reply_t> reply(
            xcb_get_keyboard_mapping_reply(
                FConnection, xcb_get_keyboard_mapping(FConnection, FMinKeycode, count), nullptr),
            &std::free);
        if (!reply)
            return 0;
        const int perKey = reply->keysyms_per_keycode;
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        for (int i = 0; perKey > 0 && i < length; ++i)
            if (symbols[i] == keysym)
                return xcb_keycode_t(FMinKeycode + i / perKey);
        return 0;
    }

    // The modifier bit the Num Lock key sets (usually Mod2); 0 when none.
    uint16_t NumLockMask()
    {
        if (FNumLockMask)
            return *FNumLockMask;
        uint16_t mask = 0;
        const xcb_keycode_t numLock = KeycodeOf(XK_Num_Lock);
        TReply<xcb_get_modifier_mapping_reply_t> reply(
            xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection),
                                           nullptr),
            &std::free);
        if (reply && numLock != 0) {
            const int perModifier = reply->keycodes_per_modifier;
            const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
            const int length = xcb_get_modifier_mapping_keycodes_length(reply.get());
            for (int i = 0; perModifier > 0 && i < length; ++i)
                if (codes[i] == numLock)
                    mask = uint16_t(1u << (i / perModifier));
        }
        FNumLockMask = mask;
        return mask;
    }

    void Drain()
    {
        if (!FConnection)
            return;
        while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                   &std::free);
            if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
                continue;
            const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
            const uint16_t locks = uint16_t(XCB_MOD_MASK_LOCK | NumLockMask());
            const TGrab pressed{press->detail, uint16_t(press->state & 0xFF & ~locks)};
            for (const auto &[id, grab] : FGrabs)
                if (grab == pressed) {
                    if (FPressed)
                        FPressed(id);
                    break;
                }
        }
    }

    THotKeyPressed FPressed;
    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FRoot = 0;
    xcb_keycode_t FMinKeycode = 0;
    xcb_keycode_t FMaxKeycode = 0;
    std::optional<uint16_t> FNumLockMask;
    std::map<int, TGrab> FGrabs;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace

std::unique_ptr<IGlobalHotKeys> CreateUnsupportedHotKeys()
{
    return std::make_unique<TUnsupportedHotKeys>();
}

std::unique_ptr<IGlobalHotKeys> CreateX11GlobalHotKeys(THotKeyPressed pressed,
                                                       const QByteArray &displayName)
{
    return std::make_unique<TX11GlobalHotKeys>(std::move(pressed), displayName);
}
