// TResourceManager.Init over a package the packer built: shared pictures,
// emotions (unequal tables, hostile codes, a changed package), the HTML
// views' pictures, failures, and the toolkit's services to the core.

#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTUI_UiServices.h"

namespace
{

QDateTime Old()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

void SetModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QDateTime Modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC();
}

} // namespace

class ResourceManagerInit : public PackageFixture
{
protected:
    void SetUp() override
    {
        PackageFixture::SetUp();
        const QImage red = SolidImage(16, 16, Qt::red, QImage::Format_ARGB32);
        AddFile(QStringLiteral("TrayIcon/Online.ico"), PictureBytes(red, "ico"));
        AddFile(QStringLiteral("TrayIcon/SystemMessage.ico"), PictureBytes(red, "ico"));
        AddFile(QStringLiteral("DefaultFaces/man_small.png"),
                PictureBytes(SolidImage(8, 8, Qt::green, QImage::Format_RGB888), "png"));
        AddFile(QStringLiteral("DefaultFaces/man_super.png"),
                PictureBytes(SolidImage(4, 4, Qt::blue, QImage::Format_RGB888), "png"));
        AddFile(QStringLiteral("BaseChatForm/Emotions/smile.gif"), Smile);
        AddFile(QStringLiteral("BaseChatForm/Emotions/cry.gif"), MakeGif(2, 2, {{2, 10}}));
        AddFile(QStringLiteral("BaseChatForm/Emotions/big grin.gif"), MakeGif(2, 2, {{3, 10}}));
        AddFile(QStringLiteral("BaseChatForm/ChatBox/Warning.gif"), "warning");
        AddFile(QStringLiteral("WebBrowser/Loading.gif"), "web loading");
        AddFile(QStringLiteral("LoginForm/loading.gif"), "login loading");
        AddManifestLine(QStringLiteral("wstr\tBaseChatForm\\Emotions\\Codes\t[EM]smile[/EM], "
                                       "[em]cry[/em],\"[EM]big grin[/EM]\",[EM]../evil[/EM]"));
        AddManifestLine(QStringLiteral("wstr\tBaseChatForm\\Emotions\\Names\tSmile"));
        AddManifestLine(QStringLiteral("int32\tWebBrowser\\Loading_Width\t32"));
    }

    const QByteArray Smile = MakeGif(2, 2, {{1, 10}, {2, 10}});
};

TEST_F(ResourceManagerInit, LoadsSharedPicturesAndExtractsFiles)
{
    BuildPackage(DefaultResourceFileKey());
    TResourceManager manager;
    ASSERT_TRUE(manager.Init());

    EXPECT_FALSE(manager.TrayIcons[tiOnline].isNull());
    EXPECT_TRUE(manager.TrayIcons[tiBusy].isNull());
    ASSERT_NE(manager.SystemMessageImage, nullptr);
    EXPECT_EQ(manager.SystemMessageImage->pixel(3, 3), qRgb(255, 0, 0));
    ASSERT_NE(manager.DefaultFaces[0], nullptr);
    EXPECT_EQ(manager.DefaultFaces[0], manager.GetImageByName("DefaultFaces\\man_small.png"));
    EXPECT_EQ(manager.DefaultFaces[1], nullptr);
    qint32 width = 0;
    EXPECT_TRUE(manager.GetInt32ByName("WebBrowser\\Loading_Width", width, 0));
    EXPECT_EQ(width, 32);

    // Four codes, one name: the rest read as their bare codes.
    ASSERT_EQ(manager.Emotions.size(), 4u);
    const struct {
        QString Code, Name, File;
    } expected[] = {
        {"[EM]smile[/EM]", "Smile", "Images/Emotions/smile.gif"},
        {"[em]cry[/em]", "cry", "Images/Emotions/cry.gif"},
        {"[EM]big grin[/EM]", "big grin", "Images/Emotions/big grin.gif"},
        {"[EM]../evil[/EM]", "../evil", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TEmotionItem &item = manager.Emotions[i];
        EXPECT_EQ(item.Index, i);
        EXPECT_EQ(item.Code, expected[i].Code);
        EXPECT_EQ(item.Name, expected[i].Name);
        EXPECT_EQ(item.FileName,
                  expected[i].File.isEmpty() ? QString() : Root() + expected[i].File);
        EXPECT_EQ(item.Image != nullptr, !expected[i].File.isEmpty());
    }
    EXPECT_EQ(ReadBytes("Images/Emotions/smile.gif"), Smile);
    EXPECT_FALSE(Exists("Images/evil.gif"));

    // Every path is set, whether or not its node was there to copy.
    const TWebBrowserImageFiles &files = manager.WebBrowserImageFiles;
    const QString folder = Root() + "Images/WebBrowser/";
    EXPECT_EQ(files.Warning, folder + "Warning.gif");
    EXPECT_EQ(files.WaitingImage, folder + "Waiting_Image.gif");
    EXPECT_EQ(files.ShakeWindow, folder + "ShakeWindow.ico");
    EXPECT_EQ(ReadBytes("Images/WebBrowser/Warning.gif"), "warning");
    EXPECT_FALSE(Exists("Images/WebBrowser/Waiting_Image.gif"));
    EXPECT_EQ(ReadBytes("Images/WebBrowser/Loading.gif"), "web loading");
    EXPECT_EQ(ReadBytes("Images/Loading/loading.gif"), "login loading");
}

TEST_F(ResourceManagerInit, ChangedPackageReplacesOnlyChangedFiles)
{
    BuildPackage(DefaultResourceFileKey());
    ASSERT_TRUE(TResourceManager().Init());
    SetModified(Root() + "Images/Emotions/cry.gif", Old());
    SetModified(Root() + "Images/WebBrowser/Warning.gif", Old());

    const QByteArray newSmile = MakeGif(3, 3, {{3, 20}});
    AddFile(QStringLiteral("BaseChatForm/Emotions/smile.gif"), newSmile);
    BuildPackage(DefaultResourceFileKey());
    TResourceManager manager;
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(ReadBytes("Images/Emotions/smile.gif"), newSmile);
    EXPECT_EQ(manager.Emotions[0].Image->size(), QSize(3, 3));
    EXPECT_EQ(Modified(Root() + "Images/Emotions/cry.gif"), Old());
    EXPECT_EQ(Modified(Root() + "Images/WebBrowser/Warning.gif"), Old());
}

TEST_F(ResourceManagerInit, AStartMayLeaveTheEmotionsAndHtmlPicturesForLater)
{
    BuildPackage(DefaultResourceFileKey());
    TResourceManager manager;
    ASSERT_TRUE(manager.Init(true));
    ASSERT_NE(manager.SystemMessageImage, nullptr);
    // What the toolkit's services take is there; what only the main window
    // shows is not yet.
    EXPECT_NE(manager.DefaultFaces[0], nullptr);
    EXPECT_EQ(manager.DefaultFaces[4], nullptr);
    EXPECT_TRUE(manager.TrayIcons[tiOnline].isNull());
    EXPECT_TRUE(manager.Emotions.empty());
    EXPECT_TRUE(manager.WebBrowserImageFiles.Warning.isEmpty());
    for (const char *folder : {"Images/Emotions", "Images/WebBrowser", "Images/Loading"})
        EXPECT_TRUE(Exists(folder)) << folder;
    EXPECT_FALSE(Exists("Images/Emotions/smile.gif"));

    manager.LoadLaterResources();
    ASSERT_NE(manager.DefaultFaces[4], nullptr);
    EXPECT_EQ(manager.DefaultFaces[4]->size(), QSize(4, 4));
    EXPECT_FALSE(manager.TrayIcons[tiOnline].isNull());
    ASSERT_EQ(manager.Emotions.size(), 4u);
    EXPECT_NE(manager.Emotions[0].Image, nullptr);
    EXPECT_EQ(ReadBytes("Images/Emotions/smile.gif"), Smile);
    EXPECT_EQ(manager.WebBrowserImageFiles.Warning, Root() + "Images/WebBrowser/Warning.gif");
    EXPECT_EQ(ReadBytes("Images/Loading/loading.gif"), "login loading");
    // Once: a second call finds nothing waiting.
    manager.Emotions.clear();
    manager.LoadLaterResources();
    EXPECT_TRUE(manager.Emotions.empty());
}

TEST_F(ResourceManagerInit, FailsWithoutAReadablePackage)
{
    UIReportRecorder reports;
    EXPECT_FALSE(TResourceManager().Init()); // no package
    BuildPackage(DefaultResourceFileKey());
    ResourceFileKey = QStringLiteral("another key text");
    EXPECT_FALSE(TResourceManager().Init());
    EXPECT_EQ(reports.Reports().size(), 2);
    EXPECT_FALSE(Exists("Images/Emotions"));
}

TEST_F(ResourceManagerInit, ToolkitServicesServeThePackagePictures)
{
    BuildPackage(DefaultResourceFileKey());
    TResourceManager manager;
    ASSERT_TRUE(manager.Init());
    const QImage plainWomanFace = UiServices().DefaultFace(true, false);
    {
        TToolkitUiServices services(manager);
        services.Install();
        EXPECT_EQ(UiServices().DefaultFace(false, false), *manager.DefaultFaces[0]);
        EXPECT_EQ(UiServices().DefaultFace(true, false), plainWomanFace); // not in the package
        const QImage tray = UiServices().TrayIcon(TTrayIconKind::SystemMessage);
        EXPECT_EQ(tray.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_FALSE(UiServices().GetSystemIcon("offered.pdf").isNull());
        const QImage loaded = UiServices().CreateBitmap(Root() + "Images/Emotions/smile.gif");
        EXPECT_EQ(loaded.format(), QImage::Format_ARGB32_Premultiplied);
    }
    EXPECT_NE(UiServices().DefaultFace(false, false), *manager.DefaultFaces[0]);
}
