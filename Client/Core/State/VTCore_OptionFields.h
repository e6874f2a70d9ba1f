#pragma once
// Option groups as data: each group lists its fields once (element name,
// member, load rule), and one loader and one writer serve every group of
// every option file. Defaults are the members' initialisers.

#include "VTCore_OptionsXml.h"

#include <optional>
#include <span>
#include <type_traits>
#include <variant>

namespace OptionsXml
{

enum class TLoadRule {
    Bool,     // trimmed; "True"/"False" (any case) or a number, else kept
    Int,      // trimmed decimal, else kept (or, with a coercion, its result)
    RawInt,   // decimal without trimming, else kept
    Path,     // trimmed, "%AppRoot%" expanded; written collapsed
    Text,     // trimmed
    RawText,  // unchanged
    TextList, // every child element's text, untrimmed; written as "Text" children
    Secret,   // unchanged; written enciphered (see StoreSecret)
};

// Maps the parsed number (nullopt when the text is not one) to the value
// stored; used where a bad or out-of-range value falls back to a fixed code.
using TCoerce = int (*)(std::optional<int> parsed);

template <class G> struct TOptionField {
    using TMember = std::variant<bool G::*, int G::*, quint8 G::*, QString G::*, QStringList G::*>;
    const char *Element;
    TMember Member;
    TLoadRule Rule;
    TCoerce Coerce = nullptr;
};

// Applies every field found among group's children; absent fields keep their
// values.
template <class G>
void LoadFields(const QDomElement &group, G &target,
                std::type_identity_t<std::span<const TOptionField<G>>> fields)
{
    for (const TOptionField<G> &field : fields) {
        const QDomElement element = ChildElement(group, QString::fromLatin1(field.Element));
        if (element.isNull())
            continue;
        const QString raw = element.text();
        std::visit(
            [&](auto G::*member) {
                auto &value = target.*member;
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (const auto parsed = ParseBool(raw.trimmed()))
                        value = *parsed;
                } else if constexpr (std::is_integral_v<T>) {
                    const std::optional<int> parsed =
                        ParseInt(field.Rule == TLoadRule::RawInt ? raw : raw.trimmed());
                    if (field.Coerce)
                        value = static_cast<T>(field.Coerce(parsed));
                    else if (parsed)
                        value = static_cast<T>(*parsed); // codes keep their low 8 bits
                } else if constexpr (std::is_same_v<T, QString>) {
                    if (field.Rule == TLoadRule::Path)
                        value = LoadPath(raw);
                    else if (field.Rule == TLoadRule::Secret)
                        value = LoadSecret(raw);
                    else if (field.Rule == TLoadRule::Text)
                        value = raw.trimmed();
                    else
                        value = raw;
                } else {
                    value.clear();
                    for (const QDomElement &item : ChildElements(element))
                        value.append(item.text());
                }
            },
            field.Member);
    }
}

// Appends one element per field, in table order, to group.
template <class G>
void SaveFields(QDomElement &group, const G &source,
                std::type_identity_t<std::span<const TOptionField<G>>> fields)
{
    for (const TOptionField<G> &field : fields) {
        const QString name = QString::fromLatin1(field.Element);
        std::visit(
            [&](auto G::*member) {
                const auto &value = source.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    AddTextElement(group, name, BoolText(value));
                } else if constexpr (std::is_integral_v<T>) {
                    AddTextElement(group, name, IntText(value));
                } else if constexpr (std::is_same_v<T, QString>) {
                    AddTextElement(group, name,
                                   field.Rule == TLoadRule::Path     ? StorePath(value)
                                   : field.Rule == TLoadRule::Secret ? StoreSecret(value)
                                                                     : value);
                } else {
                    QDomElement list = AddElement(group, name);
                    for (const QString &text : value)
                        AddTextElement(list, QStringLiteral("Text"), text);
                }
            },
            field.Member);
    }
}

} // namespace OptionsXml
