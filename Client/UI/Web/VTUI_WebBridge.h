#pragma once
// What carries the page's link and menu gestures to the toolkit. Chromium
// blanks a page that navigates to an unknown about: URL, and page script is
// off, so a script of the toolkit's own isolated world listens (capture
// phase) for click, double click, context menu and selection start, finds
// the target the page names (the nearest href, or an inline
// location.href='...' of the handler for that event), keeps the browser
// from acting on it and reports it here over a web channel that only that
// isolated world can see.

#include <QObject>
#include <QString>
#include <functional>

class TVTWebBridge : public QObject
{
    Q_OBJECT
public:
    explicit TVTWebBridge(QObject *parent = nullptr) : QObject(parent) {}

    // (event kind: "click", "dblclick", "contextmenu" or "selectstart"; the
    // target URL, empty when the page names none; the "src" of the element
    // under the pointer).
    std::function<void(const QString &kind, const QString &url, const QString &src)> OnReport;

    // Called from the page's isolated world.
    Q_INVOKABLE void Report(const QString &kind, const QString &url, const QString &src);
};

// The name the bridge is registered under on the channel.
inline constexpr const char *WebBridgeObjectName = "vtbridge";

// The script injected into the isolated world at document-ready: the web
// channel's client library followed by the listeners. aboutLinksOnly: for
// pages whose own script runs (real web pages), only clicks on "about:"
// targets are caught and reported; every other gesture is the page's.
QString WebBridgeScript(bool aboutLinksOnly = false);
