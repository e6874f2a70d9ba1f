#pragma once
// A facade that records each call as its name and arguments
// ("OpenChatForm 21 false"): as an IDialogWizard given to a window, or as the
// program's facade, installed while it lives, for windows that reach it
// through DialogWizard().

#include "uDialogWizard.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>
#include <memory>

namespace WizardFakes
{

inline QString Describe(const QString &text)
{
    return u'"' + text + u'"';
}
inline QString Describe(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString Describe(qint32 value)
{
    return QString::number(value);
}
inline QString Describe(quintptr value)
{
    return QString::number(value);
}
inline QString Describe(const QByteArray &value)
{
    return QString::fromLatin1(value);
}
inline QString Describe(const QRect &value)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(value.x())
        .arg(value.y())
        .arg(value.width())
        .arg(value.height());
}
inline QString Describe(TPersonCardKind value)
{
    static const char *const names[] = {"own", "contact", "node"};
    return QLatin1String(names[int(value)]);
}
inline QString Describe(const TPickContactsOptions &value)
{
    QStringList ids;
    for (const qint32 id : value.ExcludeUserIds)
        ids << QString::number(id);
    return QStringLiteral("[%1]%2").arg(ids.join(u','),
                                        value.SMSMode ? QStringLiteral(" sms") : QString());
}
template <class T> QString Describe(const std::shared_ptr<T> &value)
{
    return value ? QStringLiteral("record") : QStringLiteral("null");
}

template <class... A> QString Call(const char *name, const A &...args)
{
    QStringList parts{QLatin1String(name)};
    (parts.append(Describe(args)), ...);
    return parts.join(u' ');
}

template <class R> R Nothing()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

class TRecordingWizard : public IDialogWizard
{
public:
    // Defined once in RecordingWizard.cpp: a hundred recording bodies took
    // seconds to compile in every test that included them.
#define VT_FAKE_RECORD(name, result, params, args) result name params override;
    VT_DIALOG_WIZARD_OPERATIONS(VT_FAKE_RECORD)
#undef VT_FAKE_RECORD

    QStringList Calls;
};

// The program's facade whose every slot records its call instead, for
// windows that reach the facade through DialogWizard(); installed while it
// lives.
class TRecordingDialogWizard : public TDialogWizard
{
public:
    TRecordingDialogWizard();
    ~TRecordingDialogWizard() override;
    TRecordingDialogWizard(const TRecordingDialogWizard &) = delete;
    TRecordingDialogWizard &operator=(const TRecordingDialogWizard &) = delete;

    QStringList Calls;

private:
    TDialogWizard *FPrevious;
};

} // namespace WizardFakes
