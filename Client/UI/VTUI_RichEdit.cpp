#include "VTUI_RichEdit.h"

#include "VTUI_ChatBoxHtml.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEditClipboard.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_RichEditUnit, method};
}

// What the platform's old control received as a system key: a key with Alt
// held (not with Ctrl, which makes it an ordinary key), and F10.
bool IsSysKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ControlModifier)
        return false;
    return (mods & Qt::AltModifier) || event.key() == Qt::Key_F10;
}

// Enter, with Ctrl or Shift or both or neither: a line break. The text
// control makes one of plain Enter only (a soft one of Shift+Enter) and
// drops Ctrl+Enter, which the send keys leave to the input as its new line.
bool IsLineBreakKey(const QKeyEvent &event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !(mods & ~(Qt::ControlModifier | Qt::ShiftModifier));
}

// Trim: white space and control characters at both ends.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

QString Trimmed(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && IsTrimmed(text[start]))
        ++start;
    while (end > start && IsTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool ConfirmMessagePictures(const QString &codeText)
{
    return UIGuarded(
        Site("ConfirmMessagePictures"),
        [&] {
            if (CountMessagePictures(codeText) <= ChatBoxMaxPictures)
                return true;
            return Prompts().VTMessageBox(
                       QStringLiteral(u"消息中的图片超过%1张，只显示前%1张，是否继续发送？")
                           .arg(ChatBoxMaxPictures),
                       mbYesNo, miWarning) == mrYes;
        },
        true);
}

TVTRichEdit::TVTRichEdit(QWidget *parent) : QTextEdit(parent)
{
    UIGuarded(Site("TVTRichEdit.Create"), [&] {
        // Foreign rich text would bring pictures without ids: pastes of
        // anything but our own kinds are plain text.
        setAcceptRichText(false);
        FontSpec font;
        font.Family = UIFontName;
        font.Size = UIFontSize;
        setFont(font.ToPointFont());
        // Transparent over the window: the skin behind shows through.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        setPalette(colours);
    });
}

std::optional<quint32> TVTRichEdit::ImageIdAt(const QTextCharFormat &format)
{
    if (!format.isImageFormat() || !format.hasProperty(ImageIdProperty))
        return std::nullopt;
    return quint32(format.property(ImageIdProperty).toULongLong());
}

bool TVTRichEdit::InsertImage(const QString &file, quint32 imageId)
{
    return UIGuarded(
        Site("TVTRichEdit.InsertImage"),
        [&] {
            QTextCursor cursor = textCursor();
            if (!InsertImageAt(cursor, file, imageId))
                return false;
            setTextCursor(cursor);
            return true;
        },
        false);
}

bool TVTRichEdit::InsertImageAt(QTextCursor &cursor, const QString &file, quint32 imageId)
{
    const QFileInfo info(file);
    if (file.trimmed().isEmpty() || !info.isFile())
        return false;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read(); // an animation's first frame
    if (image.isNull())
        return false;
    const QUrl name = QUrl::fromLocalFile(info.absoluteFilePath());
    document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    format.setProperty(ImageIdProperty, qulonglong(imageId));
    cursor.insertImage(format);
    return true;
}

std::vector<TRichEditImageInfo> TVTRichEdit::GetImageList() const
{
    std::vector<TRichEditImageInfo> list;
    UIGuarded(Site("TVTRichEdit.GetImageList"), [&] {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const std::optional<quint32> id = ImageIdAt(fragment.charFormat());
                if (!id)
                    continue;
                // Equal pictures side by side share one fragment.
                const QString text = fragment.text();
                for (qsizetype i = 0; i < text.size(); ++i)
                    if (text[i] == QChar::ObjectReplacementCharacter)
                        list.push_back({*id, fragment.position() + int(i)});
            }
    });
    return list;
}

QString TVTRichEdit::GetCodeText() const
{
    return UIGuarded(Site("TVTRichEdit.GetCodeText"), [&] {
        QString out;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block != document()->begin())
                out += QStringLiteral("\r\n");
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const std::optional<quint32> id = ImageIdAt(fragment.charFormat());
                for (const QChar c : fragment.text()) {
                    if (c == QChar::ObjectReplacementCharacter) {
                        QString code;
                        if (id && OnGetImageCode)
                            OnGetImageCode(const_cast<TVTRichEdit *>(this), *id, code);
                        out += code;
                    } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                        out += QStringLiteral("\r\n");
                    } else {
                        out += c;
                    }
                }
            }
        }
        return Trimmed(out);
    });
}

QString TVTRichEdit::GetTextRange(int min, int max) const
{
    return UIGuarded(Site("TVTRichEdit.GetTextRange"), [&] {
        QString text;
        const int last = std::min(max, document()->characterCount() - 1);
        for (int pos = std::max(min, 0); pos < last; ++pos)
            text += document()->characterAt(pos);
        return text;
    });
}

void TVTRichEdit::InsertLineBreak()
{
    UIGuarded(Site("TVTRichEdit.InsertLineBreak"), [&] {
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
    });
}

bool TVTRichEdit::event(QEvent *event)
{
    // A shortcut of the window would take an Alt key before the control
    // sees it; with a handler the control takes every one.
    if (event->type() == QEvent::ShortcutOverride && OnHandleSysKeyDown &&
        IsSysKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    // Nor may a window's shortcut take a line break the input makes.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly() &&
        IsLineBreakKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TVTRichEdit::keyPressEvent(QKeyEvent *event)
{
    UIGuarded(Site("TVTRichEdit.CNSysKeyDown"), [&] {
        const bool sysKey = IsSysKey(*event);
        // A letter with Alt is a command to the window, never typed.
        const QString text = event->text();
        if (sysKey && !text.isEmpty() && text.front().isPrint()) {
            event->ignore();
        } else if (!isReadOnly() && IsLineBreakKey(*event)) {
            // One kind of break for every Enter: a paragraph, sent as CR LF.
            InsertLineBreak();
            event->accept();
        } else {
            QTextEdit::keyPressEvent(event);
        }
        if (sysKey && OnHandleSysKeyDown) {
            TSysKeyMessage message{event->key(), event->modifiers(), false};
            OnHandleSysKeyDown(this, message);
            if (message.Handled)
                event->accept();
        }
    });
}

void TVTRichEdit::contextMenuEvent(QContextMenuEvent *event)
{
    UIGuarded(Site("TRichEditOleCallback.GetContextMenu"), [&] {
        event->accept();
        RecordContextRequest(event->pos());
    });
}

void TVTRichEdit::RecordContextRequest(const QPoint &viewportPos)
{
    const QTextCursor selection = textCursor();
    FContextSelStart = selection.selectionStart();
    FContextSelEnd = selection.selectionEnd();
    std::vector<TRichEditImageInfo> selected;
    for (const TRichEditImageInfo &image : GetImageList())
        if (image.Position >= FContextSelStart && image.Position < FContextSelEnd)
            selected.push_back(image);
    const int pictures = int(selected.size());
    const int characters = FContextSelEnd - FContextSelStart - pictures;
    FContextSelType = SEL_EMPTY;
    if (characters > 0)
        FContextSelType |= SEL_TEXT;
    if (characters > 1)
        FContextSelType |= SEL_MULTICHAR;
    if (pictures > 0)
        FContextSelType |= SEL_OBJECT;
    if (pictures > 1)
        FContextSelType |= SEL_MULTIOBJECT;
    FObjectInSelection = FContextSelType & SEL_OBJECT;
    FSingleObject = FObjectInSelection && !(FContextSelType & SEL_MULTIOBJECT);
    FMultiObject = FContextSelType & SEL_MULTIOBJECT;
    FContextObject.reset();
    if (pictures == 1) {
        FContextObject = selected.front();
    } else {
        const QPoint at =
            viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int pos = document()->documentLayout()->hitTest(at, Qt::ExactHit);
        for (const int p : {pos, pos - 1}) {
            if (p < 0)
                continue;
            QTextCursor probe(document());
            probe.setPosition(p);
            probe.setPosition(p + 1, QTextCursor::KeepAnchor);
            if (probe.selectedText() != QString(QChar::ObjectReplacementCharacter))
                continue;
            QTextCursor after(document());
            after.setPosition(p + 1);
            if (const std::optional<quint32> id = ImageIdAt(after.charFormat())) {
                FContextObject = TRichEditImageInfo{*id, p};
                break;
            }
        }
    }
    if (OnPopupContextMenu)
        OnPopupContextMenu(this);
}

QMimeData *TVTRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    if (QMimeData *own = UIGuarded(
            Site("TRichEditOleCallback.GetClipboardData"),
            [&]() -> QMimeData * {
                return GetRichEditClipboardData(*this, selection.selectionStart(),
                                                selection.selectionEnd());
            },
            static_cast<QMimeData *>(nullptr)))
        return own;
    return QTextEdit::createMimeDataFromSelection();
}

bool TVTRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return (source && CanPasteRichEditData(*source)) || QTextEdit::canInsertFromMimeData(source);
}

void TVTRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // A paste that failed half-way keeps what it inserted, without a
    // second paste of the same data on top.
    const bool done = UIGuarded(
        Site("TRichEditOleCallback.QueryAcceptData"),
        [&] { return PasteRichEditData(*this, *source); }, true);
    if (!done)
        QTextEdit::insertFromMimeData(source);
}
