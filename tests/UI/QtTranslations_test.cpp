// Qt's own dialogs read in Chinese once the program's translations are in,
// whatever the locale the desktop runs in.

#include "VTUI_QtTranslations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// A caption without its shortcut mark: "&Open" and "打开(&O)" read "Open" and "打开".
QString Bare(QString text)
{
    static const QRegularExpression mark(QStringLiteral("\\(&.\\)|&"));
    return text.remove(mark);
}

QStringList ButtonTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const auto *box : dialog.findChildren<QDialogButtonBox *>())
        for (const auto *button : box->buttons())
            texts << Bare(button->text());
    return texts;
}

QStringList LabelTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const auto *label : dialog.findChildren<QLabel *>())
        texts << Bare(label->text());
    return texts;
}

std::unique_ptr<QWidget> OpenFileDialog()
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

std::unique_ptr<QWidget> ColourDialog()
{
    auto dialog = std::make_unique<QColorDialog>();
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    return dialog;
}

std::unique_ptr<QWidget> StartFailureBox()
{
    return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString(), QString(),
                                         QMessageBox::Ok);
}

struct DialogCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList buttons;
    QStringList labels;
};

} // namespace

TEST(QtTranslations, StandardDialogsReadInChinese)
{
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    const DialogCase cases[] = {
        {"message box", StartFailureBox, {QStringLiteral(u"确定")}, {}},
        {"file chooser",
         OpenFileDialog,
         {QStringLiteral(u"打开"), QStringLiteral(u"取消")},
         {QStringLiteral(u"查找范围：")}},
        {"colour chooser", ColourDialog, {QStringLiteral(u"确定"), QStringLiteral(u"取消")}, {}},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = c.make();
        const QStringList buttons = ButtonTexts(*dialog);
        for (const QString &text : c.buttons)
            EXPECT_TRUE(buttons.contains(text)) << buttons.join(u'|').toStdString();
        const QStringList labels = LabelTexts(*dialog);
        for (const QString &text : c.labels)
            EXPECT_TRUE(labels.contains(text)) << labels.join(u'|').toStdString();
        for (const QString &english : {QStringLiteral("OK"), QStringLiteral("Cancel"),
                                       QStringLiteral("Open"), QStringLiteral("Look in:")})
            EXPECT_FALSE(buttons.contains(english) || labels.contains(english))
                << english.toStdString();
    }
}

TEST(QtTranslations, TheDefaultLocaleIsTheProgramsWhateverTheDesktops)
{
    InstallQtTranslations(*QCoreApplication::instance());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
}
