// Writes the seed corpora of the fuzz targets (all but the command document,
// whose seeds are kept by hand): a few well-formed inputs of each kind, made
// with the system's own encoders, so that a run starts past the length and
// checksum checks. Usage: fuzz_seed_writer <corpus folder>
#include "BTDOC20.h"
#include "PeerChat.h"
#include "PeerFrames.h"
#include "PeerLogin.h"
#include "PeerRoster.h"
#include "VTCore_FrameBody.h"
#include "VTCore_NotifyFromServer.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_P2PDatagrams.h"
#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PRDClient.h"
#include "ZlibStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTimeZone>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{

QString gRoot;

void Write(const char *target, const char *name, const QByteArray &bytes)
{
    const QString folder = gRoot + u'/' + QString::fromLatin1(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
}

// Records as the targets cut them: a little-endian 16-bit length each.
QByteArray Records(std::initializer_list<QByteArray> records, QByteArray head = {})
{
    for (const QByteArray &r : records) {
        head.append(char(r.size() & 0xFF));
        head.append(char(r.size() >> 8));
        head.append(r);
    }
    return head;
}

QByteArray Le(int64_t value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

void MainCmdFrameSeeds()
{
    TBTDOC20 doc;
    doc.TopNode()->AddWideString(QStringLiteral("content"),
                                 QStringLiteral("你好 [Msg_Image]a.png[/Msg_Image]"));
    doc.TopNode()
        ->AddDirectory(QStringLiteral("rows"))
        ->AddAnsiString(QStringLiteral("name"), QStringLiteral("x"));
    Write("MainCmdFrame", "plain.bin", '\0' + EncodeFrameBody(doc, false));
    const QByteArray wrapped = EncodeFrameBody(doc, true);
    Write("MainCmdFrame", "wrapped.bin", '\1' + wrapped);
    Write("MainCmdFrame", "wrapped_cut.bin", '\1' + wrapped.left(wrapped.size() - 9));
    Write("MainCmdFrame", "other_flag.bin", '\2' + EncodeFrameBody(doc, false));
    TBTDOC20 bomb;
    bomb.TopNode()->AddBinary(QStringLiteral("encryptdata"),
                              ZlibStream::Deflate(QByteArray(4 << 20, 'A')));
    Write("MainCmdFrame", "inflate_bomb.bin", '\1' + bomb.SaveToBytes());
}

void ChatMarkupSeeds()
{
    const char *texts[][2] = {
        {"image.txt",
         "look [Msg_Image]photo-0123456789ABCDEF0123456789ABCDEF.png[/Msg_Image] here"},
        {"stray_close.txt", "see [/Msg_Image] then [Msg_Image]a.png[/Msg_Image]"},
        {"every_kind.txt", "[Msg_File]r.pdf[/Msg_File][Msg_FileTrans]t.zip[/Msg_FileTrans]"
                           "[Msg_ShareFile]s.doc[/Msg_ShareFile][Msg_Image]b.gif[/Msg_Image]"},
        {"escape.txt", "[Msg_Image]../../etc/passwd[/Msg_Image][Msg_File]/abs.txt[/Msg_File]"
                       "[Msg_Image]..[/Msg_Image][Msg_Image]c:x.png[/Msg_Image]"},
        {"unclosed.txt", "[Msg_Image]a.png [Msg_Image][/Msg_File]"},
    };
    for (const auto &text : texts)
        Write("ChatMarkup", text[0], QByteArray(text[1]));
}

void ResumeInfoSeeds()
{
    // Head: file size, bytes received (whole blocks), block count; then the
    // map of finished blocks.
    const int64_t size = 3 * P2PFile::BlockSize + 17;
    const int64_t blocks = P2PFile::BlockCount(size);
    auto info = [&](int64_t received, int doneBlocks) {
        QByteArray map((blocks + 7) / 8, '\0');
        for (int b = 1; b <= doneBlocks; ++b) {
            const P2PFile::TBlockBit bit = P2PFile::BlockBit(b);
            map[qsizetype(bit.Byte)] = char(uint8_t(map[qsizetype(bit.Byte)]) | bit.Mask);
        }
        return Le(size, 8) + Le(received, 8) + Le(blocks, 8) + map;
    };
    Write("ResumeInfo", "fresh.bin", info(0, 0));
    Write("ResumeInfo", "two_blocks.bin", info(2 * P2PFile::BlockSize, 2));
    Write("ResumeInfo", "map_disagrees.bin", info(P2PFile::BlockSize, 2));
    Write("ResumeInfo", "past_end.bin", info(4 * P2PFile::BlockSize, 4));
}

void RDViewerSeeds()
{
    QImage screen(64, 48, QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    QImage block(16, 16, QImage::Format_RGB32);
    block.fill(Qt::yellow);
    const QByteArray info = char(P2PRD::CmdScreenInfo) + Le(64, 2) + Le(48, 2) +
                            P2PRD::EncodeJpeg(screen, P2PRD::JpegQuality);
    auto blockAt = [&](int left, int top) {
        return char(P2PRD::CmdBlockData) + Le(left, 4) + Le(top, 4) + Le(left + 16, 4) +
               Le(top + 16, 4) + P2PRD::EncodeJpeg(block, P2PRD::JpegQuality);
    };
    Write("RDViewer", "screen_and_blocks.bin", Records({info, blockAt(0, 0), blockAt(48, 32)}));
    Write("RDViewer", "block_outside.bin", Records({info, blockAt(56, 40)}));
    Write("RDViewer", "block_first.bin", Records({blockAt(0, 0), info}));
}

void P2PDatagramSeeds()
{
    // The first byte picks the client (0..3 unregistered: plain, file, call,
    // remote desktop; 4..7 the same registered) and the sender (byte / 8 % 3:
    // server, peer, stranger). Channel ids follow the order in which the
    // target attaches its channels: 1 reliable; 2 file receiver, 3 file
    // sender; 4, 5 audio and video receivers, 6, 7 audio and video senders;
    // 8 sharing, 9 reliable; 10..18 the same for the registered clients.
    const P2P::TEndpoint to{0x0100007F, 0};
    const uint8_t bytes[1200] = {1, 2, 3};
    auto seed = [](const char *name, int rig, int sender, std::initializer_list<QByteArray> d) {
        Write("P2PDatagram", name, Records(d, QByteArray(1, char(rig + 8 * sender))));
    };
    for (const int registered : {0, 1}) {
        const int base = registered ? 4 : 0, id = registered ? 9 : 0;
        const QByteArray tag = registered ? "_registered" : "";
        auto name = [&](const char *what) { return (QByteArray(what) + tag + ".bin"); };

        P2P::TProbe probe{P2P::Probe, to, to};
        QByteArray probes[4];
        for (int t = 0; t < 4; ++t) {
            probe.Type = uint16_t(P2P::Probe + t);
            probes[t] = P2P::BuildProbe(probe);
        }
        seed(name("probes_from_server"), base, 0, {probes[0], probes[1], probes[2], probes[3]});
        seed(name("probes_from_stranger"), base, 2, {probes[0], probes[1], probes[3]});
        seed(name("register_answer"), base, 0, {P2P::BuildRegisterAnswer({to, 1})});

        P2P::TPieceHead head{to, uint8_t(id + 1), 1, 1500, 1, uint16_t(P2P::MaxPieceData)};
        const QByteArray first = P2P::BuildPiece(head, bytes);
        head.PieceNumber = 2;
        head.PieceLength = 1500 - uint16_t(P2P::MaxPieceData);
        seed(name("reliable_message"), base, 1,
             {first, P2P::BuildPiece(head, bytes), P2P::BuildAck({to, uint32_t(id + 1), 1, 1})});

        seed(name("file_data"), base + 1, 1,
             {P2PFile::BuildPiece(to, uint8_t(id + 2), 1, bytes, 999),
              P2PFile::BuildPiece(to, uint8_t(id + 2), 2, bytes, 999),
              P2PFile::BuildAck({to, uint8_t(id + 3), 1})});

        P2PAV::TVideoChunk chunk{uint8_t(id + 5), 1, 1100, 1, uint16_t(P2PAV::MaxChunkData),
                                 P2PAV::KeyFrame};
        const QByteArray chunk1 = P2PAV::BuildVideoChunk(to, chunk, bytes);
        chunk.Index = 2;
        chunk.Length = 1100 - uint16_t(P2PAV::MaxChunkData);
        seed(name("call"), base + 2, 1,
             {P2PAV::BuildAudioFrame(to, uint8_t(id + 4), 1, bytes, 38),
              P2PAV::BuildAudioReport(to, uint8_t(id + 6), 1), chunk1,
              P2PAV::BuildVideoChunk(to, chunk, bytes),
              P2PAV::BuildVideoAck(to, {uint8_t(id + 7), 1, 1})});

        TRemoteDesktopInputRecord input{};
        input.Message = TRemoteDesktopInputRecord::MouseMove;
        seed(name("remote_input"), base + 3, 0,
             {P2PRD::BuildInputDatagram(to, uint32_t(id + 8), input)});
    }
}

// Option files: the first byte picks the file (0 server list, 1 devices,
// 2 remembered logins, 3 the user's Config.xml). The program writes them as
// UTF-16LE with a byte-order mark; a hand-edited one may be UTF-8.
void OptionsXmlSeeds()
{
    auto utf16 = [](const QString &xml) {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(
            encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + xml));
    };
    Write("OptionsXml", "network.xml",
          '\0' + utf16(QStringLiteral("<Network><Item><NetworkName>Office</NetworkName><Address>"
                                      "10.0.0.1</Address><Port>5801</Port><LocalPort>0</LocalPort>"
                                      "</Item><item><Port>abc</Port></item></Network>")));
    Write("OptionsXml", "multimedia.xml",
          '\1' + utf16(QStringLiteral("<Multimedia><VideoQuality>2</VideoQuality><MicDeviceID> 4 "
                                      "</MicDeviceID></Multimedia>")));
    Write("OptionsXml", "local_users.xml",
          '\2' +
              utf16(QStringLiteral("<LocalUsers><Item><LoginName>li</LoginName><Password>00FF"
                                   "</Password><LoginStatus>1</LoginStatus><RememberPWD>True"
                                   "</RememberPWD><AutoLogin>False</AutoLogin><UserId>1</UserId>"
                                   "<UserRoot>%AppRoot%Users/1/</UserRoot></Item></LocalUsers>")));
    Write("OptionsXml", "config.xml",
          '\3' +
              utf16(QStringLiteral("<Config><ChatOptions><BusyText> busy </BusyText></ChatOptions>"
                                   "<SoundOptions><Message>%approot%Sound/Ding.wav</Message>"
                                   "</SoundOptions><FileTransOptions><SavePath> </SavePath>"
                                   "</FileTransOptions><QuickReplyList/></Config>")));
    Write("OptionsXml", "config_utf8_cut.xml",
          QByteArray("\3<?xml version=\"1.0\"?><Config><GeneralOptions><AutoRun>True</AutoRun>"));
}

// Block-transfer answers: the first byte is the compressed flag (bit 7 makes
// the frame a keep-alive), the rest the body.
void BlockAnswerSeeds()
{
    TBTDOC20 doc;
    doc.TopNode()->AddBinary(QStringLiteral("data"), QByteArray(300, '\x5A'));
    doc.TopNode()->AddAnsiString(QStringLiteral("filename"), QStringLiteral("a-0123.png"));
    const QByteArray plain = doc.SaveToBytes();
    Write("BlockAnswer", "plain.bin", '\0' + plain);
    Write("BlockAnswer", "zlib.bin", '\1' + ZlibStream::Deflate(plain));
    Write("BlockAnswer", "zlib_cut.bin", '\1' + ZlibStream::Deflate(plain).left(40));
    Write("BlockAnswer", "inflate_bomb.bin", '\1' + ZlibStream::Deflate(QByteArray(4 << 20, '\0')));
    Write("BlockAnswer", "keep_alive.bin", '\x80' + plain);
}

// Login answers as the test peer writes them: a small roster, the same
// without the user, and a refused login.
void LoginAnswerSeeds()
{
    TestPeer::TRosterShape shape;
    shape.Departments = 3;
    shape.DepartmentUsers = 6;
    shape.ContactGroups = 3;
    shape.Contacts = 3;
    shape.Groups = 2;
    shape.MembersPerGroup = 2;
    shape.Rooms = 1;
    shape.RecentItems = 3;
    const TestPeer::TPeerRoster roster = TestPeer::MakeRoster(shape);
    // A fixed server clock keeps the seeds the same from one writing to the next.
    const QDateTime at(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc());
    TestPeer::TLoginAnswerBuilder answer;
    answer.ServerTime(at);
    answer.AddSection([&](TBTNode20 &top) { TestPeer::AppendRosterNodes(top, roster); });
    Write("LoginAnswer", "roster.bin", answer.Build()->SaveToBytes());
    TestPeer::TLoginAnswerBuilder plain;
    plain.ServerTime(at);
    Write("LoginAnswer", "no_lists.bin", plain.Build()->SaveToBytes());
    TestPeer::TLoginAnswerBuilder refused;
    refused.ErrorCode(2).ServerTime(at);
    Write("LoginAnswer", "refused.bin", refused.Build()->SaveToBytes());
}

// Server documents: two bytes pick the route, the rest is the document.
void DispatcherSeeds()
{
    const auto &routes = TNotifyFromServer::Routes();
    auto seed = [&](const char *file, QStringView name, const QByteArray &document) {
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i].Name == name)
                Write("Dispatcher", file, Le(qint64(i), 2) + document);
    };
    const TestPeer::TPeerChatUser sender{10002, QStringLiteral("Han"), QStringLiteral(u"韩梅梅")};
    const TDateTime sent = 45000.5;
    seed("received_message.bin", u"Server:ReceivedMessage",
         TestPeer::TPeerChatRouter::MakeReceivedMessage(
             sender, QStringLiteral("M1"), 0,
             QStringLiteral("hi [Msg_Image]a-0123456789ABCDEF0123456789ABCDEF.png[/Msg_Image]"),
             sent)
             .Document);
    seed("received_sms.bin", u"Server:ReceivedSMS",
         TestPeer::TPeerChatRouter::MakeReceivedSMS(sender, QStringLiteral("S1"),
                                                    QStringLiteral("13800000000"),
                                                    QStringLiteral("sms"), sent)
             .Document);
    for (const char16_t *name : {u"Contacts.AddContact[ACK]", u"Groups.GetGroupMembers[ACK]",
                                 u"Search.SearchUsers[ACK]"}) {
        const QString text = QString::fromUtf16(name);
        const QString file = text.section(u'[', 0, 0).replace(u'.', u'_') + QStringLiteral(".bin");
        seed(file.toLatin1().constData(), text, TestPeer::MakeAck(text).Document);
    }
    TBTDOC20 empty;
    for (const char16_t *name :
         {u"Server:OtherUserLogin", u"Server:ReceivedSysMsg", u"Server:ModifyGroup"}) {
        const QString text = QString::fromUtf16(name);
        const QString file = text.mid(7) + QStringLiteral(".bin");
        seed(file.toLatin1().constData(), text, empty.SaveToBytes());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    MainCmdFrameSeeds();
    ChatMarkupSeeds();
    ResumeInfoSeeds();
    RDViewerSeeds();
    P2PDatagramSeeds();
    OptionsXmlSeeds();
    BlockAnswerSeeds();
    LoginAnswerSeeds();
    DispatcherSeeds();
    return 0;
}
