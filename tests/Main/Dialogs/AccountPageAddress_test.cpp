// What the account pages' final addresses mean: a result read right after
// its marker, web addresses opened outside only when they are strict http(s)
// addresses, and every other pseudo or local address loading nothing.
#include "AccountPageAddress.h"

#include <gtest/gtest.h>

namespace
{

TEST(AccountPageAddress, Classifies)
{
    using A = TAccountPageAction;
    struct TRow {
        const char *Address;
        A Action;
        qint32 Value;
        const char *Url;
    };
    const TRow rows[] = {
        {"about:success_10087", A::Success, 10087, ""},
        {"about:success_0", A::Close, 0, ""},
        {"about:success_ab", A::Close, 0, ""},
        {"about:success_10087x", A::Close, 0, ""},
        {"about:success_99999999999", A::Close, 0, ""},
        {"about:success_-5", A::Close, 0, ""},
        // Found inside a longer address: read after the marker.
        {"http://127.0.0.1/done?about:success_42", A::Success, 42, ""},
        {"about:success_%2010087%20", A::Success, 10087, ""},
        {"ABOUT:Success_7", A::Success, 7, ""},
        {"about:http://127.0.0.1/x", A::OpenOutside, 0, "http://127.0.0.1/x"},
        {"about:https://example.com/a%20b?q=1", A::OpenOutside, 0, "https://example.com/a%20b?q=1"},
        {"about:httpx", A::Close, 0, ""},
        {"about:http:///nohost", A::Close, 0, ""},
        {"about:httpfoo:bar", A::Close, 0, ""},
        {"about:failure", A::Close, 0, ""},
        {"http://127.0.0.1/page#about:failure", A::Close, 0, ""},
        {"about:failure%20now", A::Close, 0, ""},
        {"http://127.0.0.1:8080/register/next", A::Load, 0, ""},
        {"https://example.com/", A::Load, 0, ""},
        {"about:blank", A::Ignore, 0, ""},
        {"about:blank#blocked", A::Ignore, 0, ""},
        {"about:javascript:alert(1)", A::Ignore, 0, ""},
        {"about:file:///etc/passwd", A::Ignore, 0, ""},
        {"javascript:alert(1)", A::Ignore, 0, ""},
        {"file:///etc/passwd", A::Ignore, 0, ""},
        {"", A::Ignore, 0, ""},
    };
    for (const TRow &row : rows) {
        const TAccountPageStep step = ClassifyAccountPageAddress(QString::fromUtf8(row.Address));
        EXPECT_EQ(step.Action, row.Action) << row.Address;
        EXPECT_EQ(step.Value, row.Value) << row.Address;
        EXPECT_EQ(step.Url.toString(QUrl::FullyEncoded), QString::fromUtf8(row.Url)) << row.Address;
    }
}

} // namespace
