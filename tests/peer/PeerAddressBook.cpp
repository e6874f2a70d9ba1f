#include "PeerAddressBook.h"

#include <algorithm>
#include <functional>
#include <set>

namespace TestPeer
{

const QStringList AddrLstTextNodes{
    QStringLiteral("mobile"),      QStringLiteral("email"),
    QStringLiteral("email2"),      QStringLiteral("qq"),
    QStringLiteral("companyname"), QStringLiteral("departname"),
    QStringLiteral("jobtitle"),    QStringLiteral("telephone"),
    QStringLiteral("fax"),         QStringLiteral("zipcode"),
    QStringLiteral("address"),     QStringLiteral("homepage"),
    QStringLiteral("homeaddress"), QStringLiteral("hometelephone"),
    QStringLiteral("homezipcode"), QStringLiteral("personalhomepage"),
    QStringLiteral("description")};

namespace
{

void AddCardNodes(TBTNode20 &node, const TRosterAddrLstItem &item)
{
    node.AddWideString(QStringLiteral("actualname"), item.ActualName);
    node.AddInt16(QStringLiteral("sex"), item.Sex);
    for (qsizetype i = 0; i < AddrLstTextNodes.size(); ++i)
        node.AddWideString(AddrLstTextNodes[i], item.Texts.value(i));
}

TRosterAddrLstItem ReadCard(const TBTDOC20 &request)
{
    TRosterAddrLstItem item;
    item.ActualName = request.ReadString(QStringLiteral("actualname"));
    item.Sex = qint16(request.ReadInt32(QStringLiteral("sex")));
    for (const QString &node : AddrLstTextNodes)
        item.Texts.append(request.ReadString(node));
    return item;
}

TRosterAddrLstCategory *FindCategory(TPeerAddressBook &book, qint32 id)
{
    const auto it =
        std::find_if(book.Categories.begin(), book.Categories.end(),
                     [id](const TRosterAddrLstCategory &c) { return c.CategoryId == id; });
    return it == book.Categories.end() ? nullptr : &*it;
}

TRosterAddrLstItem *FindItem(TPeerAddressBook &book, qint32 id)
{
    const auto it = std::find_if(book.Items.begin(), book.Items.end(),
                                 [id](const TRosterAddrLstItem &i) { return i.ItemId == id; });
    return it == book.Items.end() ? nullptr : &*it;
}

QList<TPeerMessage> Refusal(const TBTDOC20 &ack)
{
    TBTDOC20 answer;
    answer.SetName(ack.Name());
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 1);
    return {MakeMessage(answer)};
}

} // namespace

void AddAddressBookRows(TBTNode20 &top, const TPeerAddressBook &book)
{
    TBTNode20 *categories = top.AddDirectory(QStringLiteral("addresslist_categorys"));
    for (const TRosterAddrLstCategory &c : book.Categories) {
        TBTNode20 *row = categories->AddDirectory(QStringLiteral("row"));
        row->AddInt32(QStringLiteral("categoryid"), c.CategoryId);
        row->AddWideString(QStringLiteral("categoryname"), c.CategoryName);
        row->AddInt32(QStringLiteral("parentcategoryid"), c.ParentCategoryId);
    }
    TBTNode20 *items = top.AddDirectory(QStringLiteral("addresslist_items"));
    for (const TRosterAddrLstItem &i : book.Items) {
        TBTNode20 *row = items->AddDirectory(QStringLiteral("row"));
        row->AddInt32(QStringLiteral("itemid"), i.ItemId);
        row->AddInt32(QStringLiteral("categoryid"), i.CategoryId);
        AddCardNodes(*row, i);
    }
}

TPeerAddressBook MakeAddressBook(int categories, int cardsPerCategory)
{
    static const QStringList names{QStringLiteral(u"客户"), QStringLiteral(u"供应商"),
                                   QStringLiteral(u"同学"), QStringLiteral(u"家人"),
                                   QStringLiteral(u"朋友")};
    static const QStringList people{QStringLiteral(u"王芳"), QStringLiteral(u"李强"),
                                    QStringLiteral(u"张伟"), QStringLiteral(u"刘洋"),
                                    QStringLiteral(u"陈静"), QStringLiteral(u"杨磊")};
    TPeerAddressBook book;
    qint32 itemId = 1;
    for (int c = 0; c < categories; ++c) {
        const qint32 id = c + 1;
        // Every fourth category sits under the one before it.
        const qint32 parent = c % 4 == 3 ? id - 1 : 0;
        book.Categories.append(
            {id, names[c % names.size()] + (c < names.size() ? QString() : QString::number(c)),
             parent});
        for (int k = 0; k < cardsPerCategory; ++k, ++itemId) {
            TRosterAddrLstItem item;
            item.ItemId = itemId;
            item.CategoryId = id;
            item.ActualName = people[itemId % people.size()] + QString::number(itemId);
            item.Sex = qint16(itemId % 3);
            item.Texts = {QStringLiteral("1380000%1").arg(itemId, 4, 10, QLatin1Char('0'))};
            book.Items.append(item);
        }
    }
    book.NextId = std::max(itemId, qint32(categories + 1)) + 1000;
    return book;
}

QStringList AddressBookRequestNames()
{
    QStringList names;
    for (const char *action :
         {"AddAddrLstCategory", "ModifyAddrLstCategory", "RemoveAddrLstCategory", "AddAddrLstItem",
          "ModifyAddrLstItem", "ChangeAddrLstItemCategory", "RemoveAddrLstItem"})
        names.append(QStringLiteral("AddressList.") + QLatin1String(action));
    return names;
}

QList<TPeerMessage> AnswerAddressBook(TPeerAddressBook &book, const QString &action,
                                      const TBTDOC20 &request, TBTDOC20 &ack)
{
    TBTNode20 &top = *ack.TopNode();
    if (action == QLatin1String("AddAddrLstCategory")) {
        TRosterAddrLstCategory category{book.NextId++,
                                        request.ReadString(QStringLiteral("categoryname")),
                                        request.ReadInt32(QStringLiteral("parentcategoryid"))};
        book.Categories.append(category);
        top.AddInt32(QStringLiteral("categoryid"), category.CategoryId);
        top.AddWideString(QStringLiteral("categoryname"), category.CategoryName);
        top.AddInt32(QStringLiteral("parentcategoryid"), category.ParentCategoryId);
    } else if (action == QLatin1String("ModifyAddrLstCategory")) {
        const qint32 id = request.ReadInt32(QStringLiteral("categoryid"));
        TRosterAddrLstCategory *category = FindCategory(book, id);
        if (!category) {
            return Refusal(ack);
        }
        category->CategoryName = request.ReadString(QStringLiteral("categoryname"));
        top.AddInt32(QStringLiteral("categoryid"), id);
        top.AddWideString(QStringLiteral("categoryname"), category->CategoryName);
    } else if (action == QLatin1String("RemoveAddrLstCategory")) {
        const qint32 id = request.ReadInt32(QStringLiteral("categoryid"));
        if (!FindCategory(book, id)) {
            return Refusal(ack);
        }
        // The category with its sub-categories goes; their cards go to the
        // default category (0).
        std::set<qint32> gone{id};
        for (bool grew = true; grew;) {
            grew = false;
            for (const TRosterAddrLstCategory &c : book.Categories)
                if (gone.count(c.ParentCategoryId) && gone.insert(c.CategoryId).second)
                    grew = true;
        }
        book.Categories.removeIf(
            [&](const TRosterAddrLstCategory &c) { return gone.count(c.CategoryId) > 0; });
        for (TRosterAddrLstItem &item : book.Items)
            if (gone.count(item.CategoryId))
                item.CategoryId = 0;
        top.AddInt32(QStringLiteral("categoryid"), id);
    } else if (action == QLatin1String("AddAddrLstItem")) {
        TRosterAddrLstItem item = ReadCard(request);
        item.ItemId = book.NextId++;
        item.CategoryId = request.ReadInt32(QStringLiteral("categoryid"));
        book.Items.append(item);
        top.AddInt32(QStringLiteral("itemid"), item.ItemId);
        top.AddInt32(QStringLiteral("categoryid"), item.CategoryId);
        AddCardNodes(top, item);
    } else if (action == QLatin1String("ModifyAddrLstItem")) {
        const qint32 id = request.ReadInt32(QStringLiteral("itemid"));
        TRosterAddrLstItem *item = FindItem(book, id);
        if (!item) {
            return Refusal(ack);
        }
        TRosterAddrLstItem changed = ReadCard(request);
        changed.ItemId = id;
        changed.CategoryId = item->CategoryId;
        *item = changed;
        top.AddInt32(QStringLiteral("itemid"), id);
        AddCardNodes(top, changed);
    } else if (action == QLatin1String("ChangeAddrLstItemCategory")) {
        const qint32 id = request.ReadInt32(QStringLiteral("itemid"));
        const qint32 to = request.ReadInt32(QStringLiteral("new_categoryid"));
        TRosterAddrLstItem *item = FindItem(book, id);
        if (!item || (to != 0 && !FindCategory(book, to))) {
            return Refusal(ack);
        }
        top.AddInt32(QStringLiteral("itemid"), id);
        top.AddInt32(QStringLiteral("old_categoryid"), item->CategoryId);
        top.AddInt32(QStringLiteral("new_categoryid"), to);
        item->CategoryId = to;
    } else if (action == QLatin1String("RemoveAddrLstItem")) {
        const qint32 id = request.ReadInt32(QStringLiteral("itemid"));
        if (!FindItem(book, id)) {
            return Refusal(ack);
        }
        book.Items.removeIf([id](const TRosterAddrLstItem &i) { return i.ItemId == id; });
        top.AddInt32(QStringLiteral("itemid"), id);
    } else {
        return {};
    }
    return {MakeMessage(ack)};
}

} // namespace TestPeer
