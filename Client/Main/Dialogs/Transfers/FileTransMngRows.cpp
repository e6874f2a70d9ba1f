#include "FileTransMngRows.h"

#include "VTCore_CommonFiles.h"
#include "VTUI_SizeText.h"

#include <algorithm>

namespace
{

using Ink = TFileTransInk;

QString Word(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A finished row's words start this far right of the size.
constexpr int FinishedSizeGap = 10;

void ProgressPieces(const TFileTransCopy &copy, std::vector<TFileTransPiece> &pieces)
{
    if (copy.IsDir)
        pieces.push_back({FileTransCounterText(copy.CurrentFileIndex, copy.AllFileCount)});
    pieces.push_back({FileTransProgressText(copy.Percent, copy.Rate), Ink::Green});
}

void ReceivedPieces(const TFileTransCopy &copy, const QString &peer,
                    std::vector<TFileTransPiece> &pieces)
{
    switch (copy.State) {
    case 0:
        pieces = {{peer, Ink::Name},
                  {copy.IsOfflineFiles ? Word(u"给你发送了离线文件") : Word(u"正在向你发送文件")}};
        return;
    case 1:
        pieces = {{Word(u"正在建立连接...")}};
        return;
    case 2:
        pieces = {{Word(u"正在从")}, {peer, Ink::Name}, {Word(u"接收数据")}};
        return ProgressPieces(copy, pieces);
    default: {
        const QString done = Word(u"已成功接收");
        pieces = {{SizeText(copy.AllFileSize)},
                  {copy.FileTime.isEmpty() ? done : FileTransOneLine(copy.FileTime) + u' ' + done},
                  {peer, Ink::Name},
                  {copy.IsOfflineFiles ? Word(u"发送的离线文件") : Word(u"发送的文件")}};
        return;
    }
    }
}

void SentPieces(const TFileTransCopy &copy, const QString &peer,
                std::vector<TFileTransPiece> &pieces)
{
    switch (copy.State) {
    case 0:
        if (copy.PrepareAccept)
            pieces = {{peer, Ink::Name}, {Word(u"正在另存为...")}};
        else
            pieces = {{Word(u"等待")}, {peer, Ink::Name}, {Word(u"接收文件")}};
        return;
    case 1:
        pieces = {{Word(u"正在建立连接...")}};
        return;
    case 2:
        if (copy.IsOfflineFiles)
            pieces = {{Word(u"正在给")}, {peer, Ink::Name}, {Word(u"上传离线文件")}};
        else
            pieces = {{Word(u"正在向")}, {peer, Ink::Name}, {Word(u"发送数据")}};
        return ProgressPieces(copy, pieces);
    default: {
        const QString done =
            copy.IsOfflineFiles
                ? (copy.IsDir ? Word(u"离线文件夹已成功上传给") : Word(u"离线文件已成功上传给"))
                : (copy.IsDir ? Word(u"文件夹已成功发送给") : Word(u"文件已成功发送给"));
        const QString time =
            copy.FileTime.isEmpty() ? QString() : FileTransOneLine(copy.FileTime) + u' ';
        pieces = {{SizeText(copy.AllFileSize)}, {time + done}, {peer, Ink::Name}};
        return;
    }
    }
}

} // namespace

std::vector<TFileTransLink> FileTransMngLinks(const TFileTransCopy &copy)
{
    // The conversation page's places and indexes; the manager offers the
    // offline send of folders too, in its own words.
    std::vector<TFileTransLink> links = FileTransLinks(copy.SenderIsMe, copy.State, false);
    if (copy.SenderIsMe && copy.State == 0) {
        if (copy.PrepareAccept)
            std::erase_if(links, [](const TFileTransLink &link) { return link.Index == 0; });
        else if (!links.empty() && links.front().Index == 0)
            links.front().Text = Word(u"发送离线文件");
    }
    return links;
}

TFileTransMngLook FileTransMngLook(const TFileTransCopy &copy)
{
    TFileTransMngLook look = FileTransHead<TFileTransMngLook>(copy);
    const QString peer = FileTransOneLine(copy.PeerName());
    if (copy.SenderIsMe)
        SentPieces(copy, peer, look.Pieces);
    else
        ReceivedPieces(copy, peer, look.Pieces);
    look.SizeGap = copy.Complete() ? FinishedSizeGap : 0;
    look.LineRight = copy.State == 1 || copy.State == 2 ? 40 : 120;
    look.Links = FileTransMngLinks(copy);
    return look;
}

QString FileTransMngRowText(const TFileTransMngLook &look)
{
    QString line;
    for (size_t i = 0; i < look.Pieces.size(); ++i)
        line +=
            (i == 1 && look.SizeGap > 0 ? QStringLiteral(" ") : QString()) + look.Pieces[i].Text;
    return look.Name + u' ' + line;
}

bool FileTransMngMatches(const TFileTransCopy &copy, const QString &text)
{
    if (text.isEmpty())
        return true;
    const bool sent = copy.SenderIsMe;
    const qint32 peer = sent ? copy.ReceiverId : copy.SenderId;
    const QString &nick = sent ? copy.ReceiverNickName : copy.SenderNickName;
    const QString &actual = sent ? copy.ReceiverActualName : copy.SenderActualName;
    return QString::number(peer).contains(text) || nick.contains(text) || actual.contains(text) ||
           copy.FileNameOrDir.contains(text);
}

int FileTransMngStartPage(const std::vector<TFileTransCopy> &copies)
{
    const auto unfinished = [&](bool sent) {
        return std::any_of(copies.begin(), copies.end(), [&](const TFileTransCopy &copy) {
            return copy.SenderIsMe == sent && !copy.Complete();
        });
    };
    return unfinished(false) || !unfinished(true) ? ReceivedFilesPage : SentFilesPage;
}

bool KeepFileTransHintDue(bool hintOn, const std::vector<TFileTransCopy> &copies)
{
    return hintOn && std::any_of(copies.begin(), copies.end(),
                                 [](const TFileTransCopy &copy) { return !copy.Complete(); });
}

TFileTransCompletedLook FileTransCompletedLook(const TFileTransCopy &copy, bool renameExecutable)
{
    TFileTransCompletedLook look;
    if (copy.SenderIsMe) {
        look.Text = Word(u"文件发送已成功。") + copy.FileNameOrDir;
        return look;
    }
    look.Text = Word(u"文件接收已成功。") + copy.FileNameOrDir;
    look.SelectPath = ReceivedItemPath(copy, renameExecutable);
    // A program is only ever shown in its folder.
    if (copy.IsDir)
        look.OpenFilePath = copy.TargetPath + copy.FileNameOrDir;
    else if (!IsExecutableFile(copy.TargetPath))
        look.OpenFilePath = copy.TargetPath;
    return look;
}

QString FileTransCancelOrRefuseText(const TFileTransCopy &copy, bool refused)
{
    const QString file = FileTransOneLine(copy.FileNameOrDir);
    // The sender withdrew an offer to us: his name, his side's words.
    if (!refused && !copy.SenderIsMe)
        return QStringLiteral(u"%1 取消了发送文件 \"%2\"")
            .arg(FileTransOneLine(copy.PeerName()), file);
    return (refused ? QStringLiteral(u"%1 拒绝了接收文件 \"%2\"")
                    : QStringLiteral(u"%1 取消了接收文件 \"%2\""))
        .arg(FileTransOneLine(copy.ReceiverName()), file);
}

bool FileTransMayResend(const TFileTransCopy &copy)
{
    return copy.SenderIsMe;
}
