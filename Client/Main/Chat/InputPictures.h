#pragma once
// The pictures and files a conversation window put into its input box, each
// kept by its picture id (from the chat manager, 10000 and above) with the
// code sent in its place and its local file. Ids below 10000 are the
// built-in emotions of the resource manager's list. The input asks for codes
// and files through its events, which Attach connects.
//
// Main thread only.

#include "VTUI_RichEdit.h"

#include <optional>
#include <vector>

class TClientSession;
class QWidget;

// The choosers of "插入图片" and "插入文件", as "name|patterns" pairs.
extern const QString InsertPicturesFilter;
extern const QString InsertFilesFilter;
// "name|*.a;*.b|name2|*.c" as the chooser's "name (*.a *.b);;name2 (*.c)".
QString ChooserFilter(const QString &filter);

// The first picture id of a window's own items; lower ids are the built-in
// emotions.
inline constexpr quint32 FirstPictureId = 10000;

// "code|path\r\n" for each item whose code the content holds, in the
// order inserted. A picture deleted from the input before sending is not in
// the content, so it is neither listed nor uploaded.
QString PictureLines(const std::vector<TVTRichEditImageItem> &items, const QString &content);

class TInputPictures
{
public:
    // session: whose chat manager names and keeps the pictures; null: none
    // go in.
    explicit TInputPictures(const TClientSession *session);

    // The input's picture events answer from here.
    void Attach(TVTRichEdit &input);

    QString CodeOf(quint32 imageId) const;
    QString FileOf(quint32 imageId) const;
    // A file the input took in by itself (pasted, dropped): the item of that
    // exact path, else a new one; nothing without a chat manager.
    std::optional<TVTRichEditImageItem> ItemForFile(const QString &file);
    // A new item for the file, put at the input's caret; false when nothing
    // was inserted (no chat manager, no such picture).
    bool Insert(TVTRichEdit &input, const QString &file);
    // The same for a document, shown in the input by its type's icon.
    bool InsertFile(TVTRichEdit &input, const QString &file);

    // The chooser of "插入图片" or (files) "插入文件": each chosen file, in
    // the chooser's order, goes in by Insert or InsertFile.
    void InsertChosen(QWidget *window, TVTRichEdit &input, bool files);

    QString Lines(const QString &content) const { return PictureLines(FItems, content); }
    const std::vector<TVTRichEditImageItem> &Items() const { return FItems; }
    void Clear() { FItems.clear(); }

private:
    const TVTRichEditImageItem *Find(quint32 imageId) const;
    std::optional<TVTRichEditImageItem> Add(const QString &file);
    bool Put(TVTRichEdit &input, const QString &file, const QString &shown);

    const TClientSession *FSession;
    std::vector<TVTRichEditImageItem> FItems;
};
