#include "InputPictures.h"

#include "ClientSession.h"
#include "ShellPrompts.h"
#include "VTCore_Chat.h"
#include "VTUI_Resource.h"

#include <QFileInfo>

namespace
{

const TEmotionItem *Emotion(quint32 imageId)
{
    const std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
    return imageId < emotions.size() ? &emotions[imageId] : nullptr;
}

} // namespace

const QString InsertPicturesFilter =
    QStringLiteral(u"所有支持的图片|*.bmp;*.jpg;*.jpeg;*.png;*.gif");
const QString InsertFilesFilter =
    QStringLiteral(u"所有支持的文件|*.txt;*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx;*.pdf|"
                   u"txt文本文件|*.txt|offlice办公文档|*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx|"
                   u"pdf文件|*.pdf");

QString ChooserFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return entries.isEmpty() ? filter : entries.join(QStringLiteral(";;"));
}

QString PictureLines(const std::vector<TVTRichEditImageItem> &items, const QString &content)
{
    QString lines;
    for (const TVTRichEditImageItem &item : items)
        if (!item.ImageCode.isEmpty() && content.contains(item.ImageCode))
            lines += item.ImageCode + u'|' + item.ImageFile + QStringLiteral("\r\n");
    return lines;
}

TInputPictures::TInputPictures(const TClientSession *session) : FSession(session) {}

void TInputPictures::Attach(TVTRichEdit &input)
{
    input.OnGetImageCode = [this](QObject *, quint32 imageId, QString &code) {
        if (imageId < FirstPictureId || Find(imageId))
            code = CodeOf(imageId);
    };
    input.OnGetImageFile = [this](QObject *, quint32 imageId, QString &file) {
        if (imageId < FirstPictureId || Find(imageId))
            file = FileOf(imageId);
    };
    input.OnCheckImageFile = [this](QObject *, quint32 &imageId, QString &code,
                                    const QString &file) {
        if (const std::optional<TVTRichEditImageItem> item = ItemForFile(file)) {
            imageId = item->ImageId;
            code = item->ImageCode;
        }
    };
}

const TVTRichEditImageItem *TInputPictures::Find(quint32 imageId) const
{
    for (const TVTRichEditImageItem &item : FItems)
        if (item.ImageId == imageId)
            return &item;
    return nullptr;
}

QString TInputPictures::CodeOf(quint32 imageId) const
{
    if (imageId >= FirstPictureId) {
        const TVTRichEditImageItem *item = Find(imageId);
        return item ? item->ImageCode : QString();
    }
    const TEmotionItem *emotion = Emotion(imageId);
    return emotion ? emotion->Code : QString();
}

QString TInputPictures::FileOf(quint32 imageId) const
{
    if (imageId >= FirstPictureId) {
        const TVTRichEditImageItem *item = Find(imageId);
        return item ? item->ImageFile : QString();
    }
    const TEmotionItem *emotion = Emotion(imageId);
    return emotion ? emotion->FileName : QString();
}

std::optional<TVTRichEditImageItem> TInputPictures::Add(const QString &file)
{
    // Looked up at each picture: the managers come and go with the logins.
    TChatManager *chat = FSession ? FSession->Chat() : nullptr;
    if (!chat || file.isEmpty())
        return std::nullopt;
    TVTRichEditImageItem item;
    item.ImageId = quint32(chat->GetNewMsgIndex());
    item.ImageCode = chat->GetSuperObjectCode(file);
    item.ImageFile = file;
    if (item.ImageCode.isEmpty())
        return std::nullopt;
    FItems.push_back(item);
    return item;
}

std::optional<TVTRichEditImageItem> TInputPictures::ItemForFile(const QString &file)
{
    for (const TVTRichEditImageItem &item : FItems)
        if (item.ImageFile == file)
            return item;
    return Add(file);
}

bool TInputPictures::Put(TVTRichEdit &input, const QString &file, const QString &shown)
{
    if (!QFileInfo(file).isFile())
        return false;
    const std::optional<TVTRichEditImageItem> item = Add(file);
    if (!item)
        return false;
    if (input.InsertImage(shown, item->ImageId))
        return true;
    FItems.pop_back();
    return false;
}

bool TInputPictures::Insert(TVTRichEdit &input, const QString &file)
{
    return Put(input, file, file);
}

bool TInputPictures::InsertFile(TVTRichEdit &input, const QString &file)
{
    return Put(input, file, ResourceManager().GetSystemIconFile(file));
}

void TInputPictures::InsertChosen(QWidget *window, TVTRichEdit &input, bool files)
{
    const QStringList chosen = ShellPrompts().ChooseOpenFiles(
        window, files ? QStringLiteral(u"插入文件") : QStringLiteral(u"插入图片"),
        ChooserFilter(files ? InsertFilesFilter : InsertPicturesFilter));
    for (const QString &file : chosen)
        if (files)
            InsertFile(input, file);
        else
            Insert(input, file);
}
