// The toolkit's own words (standard dialog buttons, the edit menu) in Chinese, whatever
// the user's locale; these tests run under the C locale.
#include "application.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Translations, StandardButtonsAndTheEditMenuSpeakChinese)
{
    ASSERT_TRUE(App::LoadChineseTranslations());
    QMessageBox box(QMessageBox::Information, "标题", "正文", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text().section(QChar(u'\t'), 0, 0);  // without the shortcut
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_TRUE(captions.contains("全选")) << captions.join(" | ").toStdString();
    EXPECT_FALSE(captions.contains("Select All")) << captions.join(" | ").toStdString();
}
