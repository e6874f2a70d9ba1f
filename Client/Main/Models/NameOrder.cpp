#include "NameOrder.h"

#include <QLocale>

TNameOrder::TNameOrder(TKind kind)
    : FKind(kind), FCollator(QLocale(QLocale::Chinese, QLocale::China))
{
    FCollator.setCaseSensitivity(Qt::CaseSensitive);
    FCollator.setNumericMode(false);
}

int TNameOrder::Compare(const QString &a, const QString &b) const
{
    if (FKind == Ordinal)
        return QString::compare(a, b, Qt::CaseSensitive);
    return FCollator.compare(a, b);
}

TNameKey TNameOrder::Key(const QString &name) const
{
    TNameKey key;
    key.FName = name;
    if (FKind == Locale)
        key.FKey.emplace(FCollator.sortKey(name));
    return key;
}

void TNameOrder::Refresh(TNameKey &key, const QString &name) const
{
    const bool kindMatches = key.FKey.has_value() == (FKind == Locale);
    if (!kindMatches || key.FName != name)
        key = Key(name);
}

int TNameKey::Compare(const TNameKey &other) const
{
    if (FKey && other.FKey)
        return FKey->compare(*other.FKey);
    return QString::compare(FName, other.FName, Qt::CaseSensitive);
}
