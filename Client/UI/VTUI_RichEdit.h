#pragma once
// Unit VTUI_RichEdit: the message input of every conversation window, text
// with pictures. Each picture carries an image id (0-9999 an emotion's
// index, 10000 and above another picture); the control does not interpret
// ids, it asks the window for a picture's code and file through its events.
// Positions are the document's: a paragraph break and a picture count one
// character each. Copy and paste are in VTUI_RichEditClipboard.

#include "VTUI_RichEditHtml.h"

#include <QTextEdit>
#include <functional>
#include <optional>
#include <vector>

class QTextCharFormat;
class QTextCursor;

// The item with which a window keeps a picture it inserted.
struct TVTRichEditImageItem {
    quint32 ImageId = 0;
    QString ImageCode; // the markup sent for the picture
    QString ImageFile;
};

// A picture of the input and where it stands.
struct TRichEditImageInfo {
    quint32 ImageId = 0;
    int Position = 0;

    friend bool operator==(const TRichEditImageInfo &, const TRichEditImageInfo &) = default;
};

// A key pressed with Alt; a handler sets Handled when it used the key.
struct TSysKeyMessage {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    bool Handled = false;
};

using THandleSysKeyDownEvent = std::function<void(QObject *sender, TSysKeyMessage &message)>;
using TGetRichEditImageCodeEvent =
    std::function<void(QObject *sender, quint32 imageId, QString &imageCode)>;
using TGetRichEditImageFileEvent =
    std::function<void(QObject *sender, quint32 imageId, QString &imageFile)>;
using TCheckRichEditImageFileEvent = std::function<void(
    QObject *sender, quint32 &imageId, QString &imageCode, const QString &imageFile)>;
using TRichEditNotifyEvent = std::function<void(QObject *sender)>;

// Selection kinds of a context request.
inline constexpr quint16 SEL_EMPTY = 0x0000;
inline constexpr quint16 SEL_TEXT = 0x0001;
inline constexpr quint16 SEL_OBJECT = 0x0002;
inline constexpr quint16 SEL_MULTICHAR = 0x0004;
inline constexpr quint16 SEL_MULTIOBJECT = 0x0008;

// Before a message goes: when its code text holds more pictures than a
// message shows, asks whether to send it all the same. True when it may go
// (the question answered with Yes, or none to ask).
bool ConfirmMessagePictures(const QString &codeText);

class TVTRichEdit : public QTextEdit
{
public:
    explicit TVTRichEdit(QWidget *parent = nullptr);

    // Puts the picture of an existing file at the caret with the id (an
    // animated picture shows its first frame). False, nothing inserted,
    // for a blank name, a missing file or one that is no picture.
    bool InsertImage(const QString &file, quint32 imageId);
    // The same at a cursor of this control's document, which moves past it.
    bool InsertImageAt(QTextCursor &cursor, const QString &file, quint32 imageId);
    // Breaks the line at the caret (a new paragraph), as any Enter with
    // Ctrl or Shift or both or neither does when it reaches the control.
    void InsertLineBreak();
    // Every picture in document order with its id and position.
    std::vector<TRichEditImageInfo> GetImageList() const;
    // The text to send: each picture replaced by the code OnGetImageCode
    // gives (an empty code drops it), every paragraph and line break as
    // "\r\n", blanks and control characters trimmed from both ends.
    QString GetCodeText() const;
    // The text of a range, a picture as U+FFFC and a paragraph break as
    // U+2029; empty when max <= min.
    QString GetTextRange(int min, int max) const;
    // The id of a picture character at a position.
    static std::optional<quint32> ImageIdAt(const QTextCharFormat &format);

    // The last context request: a range was selected.
    bool ContentSelected() const
    {
        return FContextSelStart >= 0 && FContextSelStart < FContextSelEnd;
    }
    quint16 ContextSelType() const { return FContextSelType; }
    int ContextSelStart() const { return FContextSelStart; }
    int ContextSelEnd() const { return FContextSelEnd; }
    // The picture the request was about: the one selected, else the one
    // under the pointer.
    const std::optional<TRichEditImageInfo> &ContextObject() const { return FContextObject; }
    bool ObjectInSelection() const { return FObjectInSelection; }
    bool SingleObject() const { return FSingleObject; }
    bool MultiObject() const { return FMultiObject; }

    THandleSysKeyDownEvent OnHandleSysKeyDown;
    TGetRichEditImageCodeEvent OnGetImageCode;
    TGetRichEditImageFileEvent OnGetImageFile;
    TCheckRichEditImageFileEvent OnCheckImageFile;
    TRichEditNotifyEvent OnPopupContextMenu;

    // The image format properties that carry a picture's id and file.
    static constexpr int ImageIdProperty = QTextFormat::UserProperty + 1;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Copy and paste (VTUI_RichEditClipboard).
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Records a context request at a point of the viewport and raises
    // OnPopupContextMenu.
    void RecordContextRequest(const QPoint &viewportPos);

    quint16 FContextSelType = SEL_EMPTY;
    int FContextSelStart = -1;
    int FContextSelEnd = -1;
    std::optional<TRichEditImageInfo> FContextObject;
    bool FObjectInSelection = false;
    bool FSingleObject = false;
    bool FMultiObject = false;
};
