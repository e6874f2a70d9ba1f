#pragma once
// A skin of the test's (or the gallery's) own: a style document of pictures
// and numbers by backslash path, loaded into the skin manager, and the
// manager's backgrounds set directly. No test framework here, so the
// gallery program can use it too.

#include "BTDOC20.h"
#include "VTUI_SkinManager.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

struct TStyleContent {
    QList<QPair<QString, QImage>> Pictures;
    QList<QPair<QString, qint32>> Numbers;

    void Add(const QString &path, const QImage &picture) { Pictures.append({path, picture}); }
    void Add(const QString &path, qint32 number) { Numbers.append({path, number}); }
};

namespace SkinFixture
{

// The node for the leaf at path, with its folders made as needed; the leaf's
// name goes to leaf.
inline TBTNode20 *FolderOf(TBTDOC20 &doc, const QString &path, QString &leaf)
{
    QStringList names = path.split(u'\\');
    leaf = names.takeLast();
    TBTNode20 *node = doc.TopNode();
    for (const QString &name : names) {
        TBTNode20 *child = node->ChildNodes().FindNodeByName(name);
        node = child ? child : node->AddDirectory(name);
    }
    return node;
}

inline QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the style document to fileName.
inline void WriteStyleFile(const QString &fileName, const TStyleContent &content)
{
    TBTDOC20 doc;
    QString leaf;
    for (const auto &[path, picture] : content.Pictures)
        FolderOf(doc, path, leaf)->AddBinary(leaf, PngBytes(picture));
    for (const auto &[path, number] : content.Numbers)
        FolderOf(doc, path, leaf)->AddInt32(leaf, number);
    doc.SaveToFile(fileName);
}

// Makes the content the skin manager's current style.
inline bool UseStyle(const QString &fileName, const TStyleContent &content)
{
    WriteStyleFile(fileName, content);
    return SkinManager().StyleFile.LoadFile(fileName);
}

inline QImage Solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace SkinFixture
