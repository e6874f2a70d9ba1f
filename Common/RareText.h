#pragma once
// TRareText: a text field that most records leave empty. Empty, it costs one
// pointer instead of a QString's three words; once set, the text lives in a
// block of its own. It reads as a const QString& and takes QString
// assignments, so fields of this type read like plain QString fields.
//
// An empty text reads back as a null QString, whatever kind of empty was
// assigned.

#include <QString>
#include <memory>

class TRareText
{
public:
    TRareText() = default;
    explicit TRareText(const QString &text) { Assign(text); }
    TRareText(const TRareText &other) { Assign(other.Text()); }
    TRareText(TRareText &&) noexcept = default;
    TRareText &operator=(const TRareText &other)
    {
        if (this != &other)
            Assign(other.Text());
        return *this;
    }
    TRareText &operator=(TRareText &&) noexcept = default;
    TRareText &operator=(const QString &text)
    {
        Assign(text);
        return *this;
    }

    const QString &Text() const { return FText ? *FText : Empty(); }
    operator const QString &() const { return Text(); }
    bool isEmpty() const { return !FText; }

    friend bool operator==(const TRareText &a, const QString &b) { return a.Text() == b; }
    friend bool operator==(const TRareText &a, const TRareText &b) { return a.Text() == b.Text(); }

private:
    void Assign(const QString &text)
    {
        if (text.isEmpty())
            FText.reset();
        else if (FText)
            *FText = text;
        else
            FText = std::make_unique<QString>(text);
    }
    static const QString &Empty()
    {
        static const QString empty;
        return empty;
    }

    std::unique_ptr<QString> FText;
};
