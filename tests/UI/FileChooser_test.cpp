// The file chooser: the folder it opens in (asked, last chosen, documents,
// home; never the folder the program was started from), its list's sizes,
// kinds and times in the program's words whatever the desktop's locale, and
// a sidebar wide enough for its entries whatever width Qt kept.

#include "TestWait.h"
#include "VTUI_ChooserFolder.h"
#include "VTUI_FileChooser.h"
#include "VTUI_QtTranslations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// A home of its own and a store the test reads; both undone at the end.
class FileChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        for (const auto &[name, below] : Environment) {
            FOldEnvironment.append(qEnvironmentVariableIsSet(name)
                                       ? std::optional<QByteArray>(qgetenv(name))
                                       : std::nullopt);
            qputenv(name, Home.path().toLocal8Bit() + below);
        }
        SetChooserFolderStore(
            {[this] { return Stored; }, [this](const QString &folder) { Stored = folder; }});
    }
    void TearDown() override
    {
        SetChooserFolderStore({});
        for (qsizetype i = 0; i < FOldEnvironment.size(); ++i)
            if (FOldEnvironment.at(i))
                qputenv(Environment[i].Name, *FOldEnvironment.at(i));
            else
                qunsetenv(Environment[i].Name);
    }
    QString Folder(const QString &name)
    {
        const QString path = Home.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir::cleanPath(path);
    }

    QTemporaryDir Home;
    QString Stored;

private:
    // The documents folder is read from the user's folder settings under
    // XDG_CONFIG_HOME, else it is Documents in HOME.
    struct TVariable {
        const char *Name;
        const char *Below; // the folder below the test's home
    };
    static constexpr TVariable Environment[] = {{"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}};
    QList<std::optional<QByteArray>> FOldEnvironment;
};

TEST_F(FileChooser, StartFolderAskedThenLastChosenThenDocumentsThenHome)
{
    const QString asked = Folder("asked");
    const QString last = Folder("last");
    const QString gone = Home.filePath("gone");
    const QString home = QDir::cleanPath(Home.path());
    const struct {
        QString Asked, Stored;
        bool Documents;
        QString Start;
    } rows[] = {
        {asked, last, true, asked},
        {QString(), last, true, last},
        {gone, last, true, last},             // an asked folder that is gone
        {QString(), gone, true, "Documents"}, // a remembered folder that is gone
        {QString(), QString(), true, "Documents"},
        {QString(), QString(), false, home},         // no documents folder
        {home + "/asked/", QString(), false, asked}, // written with a slash
    };
    for (const auto &row : rows) {
        if (row.Documents)
            Folder("Documents");
        else
            QDir(Home.filePath("Documents")).removeRecursively();
        Stored = row.Stored;
        const QString expected =
            row.Start == QLatin1String("Documents") ? home + "/Documents" : row.Start;
        EXPECT_EQ(ChooserStartFolder(row.Asked), expected)
            << row.Asked.toStdString() << " | " << row.Stored.toStdString();
        EXPECT_NE(ChooserStartFolder(row.Asked), QDir::currentPath());
    }
}

TEST_F(FileChooser, AChoiceIsRememberedAsItsFolderInTheStoreOrForTheRun)
{
    const QString folder = Folder("pictures");
    QFile file(folder + "/face.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RememberChosenPath(file.fileName());
    EXPECT_EQ(Stored, folder);
    const QString sub = Folder("pictures/sub");
    RememberChosenPath(sub + "/");
    EXPECT_EQ(Stored, sub);
    RememberChosenPath(QString());
    EXPECT_EQ(Stored, sub);

    // Without a store the run keeps it.
    SetChooserFolderStore({});
    RememberChosenPath(file.fileName());
    EXPECT_EQ(ChooserStartFolder(), folder);
}

TEST_F(FileChooser, OpensQtsOwnDialogWhereTheRequestSays)
{
    const QString last = Folder("last");
    const QString target = Folder("target");
    Stored = last;
    const struct {
        TChooserRequest Request;
        QString Directory;
        QString Selected; // the proposed name, for saving
    } rows[] = {
        {{TChooserMode::OpenFile, "a", QString(), QString()}, last, {}},
        {{TChooserMode::OpenFiles, "b", QString(), target}, target, {}},
        {{TChooserMode::Folder, "c", QString(), QString()}, last, {}},
        {{TChooserMode::SaveFile, "d", QString(), "shot.png"}, last, "shot.png"},
        {{TChooserMode::SaveFile, "e", QString(), target + "/shot.png"}, target, "shot.png"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Request.Caption.toStdString());
        const auto dialog = CreateFileChooser(nullptr, row.Request);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowTitle(), row.Request.Caption);
        EXPECT_EQ(dialog->directory().absolutePath(), row.Directory);
        if (!row.Selected.isEmpty()) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            ASSERT_FALSE(dialog->selectedFiles().isEmpty());
            EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), row.Selected);
        }
    }
    const auto folders = CreateFileChooser(nullptr, {TChooserMode::Folder});
    EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folders->testOption(QFileDialog::ShowDirsOnly));
}

TEST_F(FileChooser, ListShowsSizesKindsAndTimesInChinese)
{
    const QString folder = Folder("list");
    Folder("list/sub");
    QFile file(folder + "/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(6100, 'x'));
    file.close();

    // As the program runs: its locale the default one (a file's kind comes
    // from it), Qt's strings translated.
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    const auto dialog = CreateFileChooser(nullptr, {TChooserMode::OpenFile, {}, {}, folder});
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const auto row = [&](const QString &name) -> QStringList {
        const QAbstractItemModel *model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            QStringList texts;
            for (int c = 0; c < 4; ++c)
                texts << model->index(r, c, view->rootIndex()).data().toString();
            if (texts.first() == name && !texts.at(3).isEmpty())
                return texts;
        }
        return {};
    };
    ASSERT_TRUE(
        TestWait::WaitUntil([&] { return !row("notes.txt").isEmpty() && !row("sub").isEmpty(); }));
    const QStringList notes = row("notes.txt");
    const QStringList sub = row("sub");
    EXPECT_EQ(notes.at(1), QStringLiteral("5.96 KB"));
    EXPECT_EQ(sub.at(1), QString());
    EXPECT_EQ(notes.at(2), QStringLiteral(u"纯文本文档"));
    EXPECT_EQ(sub.at(2), QStringLiteral(u"文件夹"));
    // Every text fits its column: nothing cut to "…".
    const QFontMetrics metrics(view->font());
    for (const QStringList &texts : {notes, sub})
        for (int c = 1; c < 4; ++c)
            EXPECT_LT(metrics.horizontalAdvance(texts.at(c)), view->header()->sectionSize(c))
                << texts.at(c).toStdString();
    const QRegularExpression chineseTime(
        QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"));
    for (const QStringList &texts : {notes, sub}) {
        EXPECT_TRUE(chineseTime.match(texts.at(3)).hasMatch()) << texts.at(3).toStdString();
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(u"KiB") || text.contains(u"Folder") ||
                         text.contains(u"AM") || text.contains(u"PM"))
                << text.toStdString();
    }
}

TEST_F(FileChooser, SidebarIsNeverNarrowerThanItsFirstEntry)
{
    // As the program runs: Qt's strings translated.
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    // Qt keeps a closed chooser's sidebar width for the next one, which may
    // show its entries larger (other icons, another font).
    CreateFileChooser(nullptr, {TChooserMode::Folder, {}, {}, Folder("start")})->show();
    const struct TFontBack {
        QFont Usual = QApplication::font();
        ~TFontBack() { QApplication::setFont(Usual); }
    } back;
    QFont larger = back.Usual;
    larger.setPixelSize(28);
    QApplication::setFont(larger);
    const auto dialog = CreateFileChooser(nullptr, {TChooserMode::Folder, {}, {}, Folder("start")});
    auto *sidebar = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    dialog->show();
    const QModelIndex computer = sidebar->model()->index(0, 0);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !computer.data().toString().isEmpty(); }));
    EXPECT_EQ(computer.data().toString(), QStringLiteral(u"计算机"));
    // Laid out, the entry has its whole width: nothing cut to "计…".
    EXPECT_TRUE(TestWait::WaitUntil([&] {
        return sidebar->viewport()->width() >= sidebar->sizeHintForIndex(computer).width();
    })) << sidebar->viewport()->width()
        << " " << sidebar->sizeHintForIndex(computer).width();
}

TEST(FileChooserTexts, SizesInKilobytesOfTheirOwnUnit)
{
    const struct {
        qint64 Bytes;
        const char *Text;
    } rows[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {6100, "5.96 KB"},
        {5 * 1024 * 1024 + 512 * 1024, "5.50 MB"},
        {3LL << 30, "3.00 GB"},
        {2LL << 40, "2.00 TB"},
        {4096LL << 40, "4096.00 TB"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ChooserSizeText(row.Bytes), QLatin1String(row.Text)) << row.Bytes;
}

} // namespace
