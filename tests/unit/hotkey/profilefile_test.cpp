#include "profilefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProfileFile : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("setting.ini");

    void writeBytes(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // the default is always "dflt"
};

}  // namespace

TEST_F(ProfileFile, ReadsWithTheProfileRules)
{
    const ReadCase cases[] = {
        {"[RKHotKey]\nRKHotKey1Text=Ctrl + F5\n", "RKHotKey", "RKHotKey1Text", "Ctrl + F5"},
        {"[rkhotkey]\nrkhotkey1text=a\n", "RKHotKey", "RKHotKey1Text", "a"},              // case
        {"  [ RKHotKey ]  \n   key   =   spaced value   \n", "RKHotKey", "key", "spaced value"},
        {"[s]\nkey=v\n", " s ", " key ", "v"},                                             // blanks in the query
        {"[s]\nkey=\"quoted  \"\n", "s", "key", "quoted  "},
        {"[s]\nkey='single'\n", "s", "key", "single"},
        {"[s]\nkey=\"unmatched'\n", "s", "key", "\"unmatched'"},
        {"[s]\nkey=\"\n", "s", "key", "\""},
        {"[s]\nkey=a=b\n", "s", "key", "a=b"},                                             // first = splits
        {"[s]\nkey=\n", "s", "key", ""},                                                   // empty, not the default
        {"[s]\n;key=commented\nkey=real\n", "s", "key", "real"},
        {"[s]\n  ; key=commented\n", "s", "key", "dflt"},
        {"[s]\nkey=first\nkey=second\n", "s", "key", "first"},
        {"[s]\nother=1\n[s]\nkey=in second\n", "s", "key", "dflt"},                       // first section only
        {"[s]\nkey=first\n[S]\nkey=second\n", "s", "key", "first"},
        {"key=before any section\n[s]\n", "s", "key", "dflt"},
        {"[t]\nkey=elsewhere\n", "s", "key", "dflt"},
        {"[s]\nkey=v", "s", "key", "v"},                                                   // no final line end
        {"[s]\r\nkey=crlf\r\n", "s", "key", "crlf"},
        {"\xEF\xBB\xBF[s]\nkey=bom\n", "s", "key", "bom"},
        {"[s]\nkey=无\n", "s", "key", "无"},
        {"", "s", "key", "dflt"},
        {"[s]\nnot a key line\nkey=v\n", "s", "key", "v"},
        {"; \xFF stray byte\n[s]\nkey=无\n", "s", "key", "无"},                          // each line its own
        {"[s]\nkey=无\nk2=\xCE\xDE\n", "s", "k2", "无"},
        {"[s]\nk2=\xCE\xDE\nkey=无\n", "s", "key", "无"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeBytes(c.file);
        EXPECT_EQ(Profile::readString(path, c.section, c.key, "dflt"), QString::fromUtf8(c.expected));
    }
}

TEST_F(ProfileFile, MissingFileGivesTheDefault)
{
    EXPECT_EQ(Profile::readString(path, "s", "key", "无"), "无");
    EXPECT_EQ(Profile::readString(dir.filePath("no/such/folder/x.ini"), "s", "key", ""), "");
}

TEST_F(ProfileFile, ValuesComeBackCutTo254Bytes)
{
    writeBytes("[s]\nlong=" + QByteArray(300, 'x') + "\nwide=" + QString(100, QChar(0x65E0)).toUtf8() + "\n");
    EXPECT_EQ(Profile::readString(path, "s", "long", ""), QString(254, 'x'));
    // Three bytes per character: 84 whole ones fit, the 85th would be split.
    EXPECT_EQ(Profile::readString(path, "s", "wide", ""), QString(84, QChar(0x65E0)));
    EXPECT_EQ(Profile::readString(path, "s", "missing", QString(300, 'd')), QString(254, 'd'));
}

TEST_F(ProfileFile, AFileThatIsNotUtf8IsReadAsGbk)
{
    writeBytes("[RKHotKey]\nRKHotKey1Text=\xCE\xDE\nRKHotKey2Text=Ctrl + \xB0\xB4\n");  // 无, 按
    EXPECT_EQ(Profile::readString(path, "RKHotKey", "RKHotKey1Text", ""), "无");
    EXPECT_EQ(Profile::readString(path, "RKHotKey", "RKHotKey2Text", ""), "Ctrl + 按");
}

struct WriteCase {
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(ProfileFile, WritingChangesOnlyTheKeysLineAndKeepsTheRestByteForByte)
{
    const WriteCase cases[] = {
        {nullptr, "RKHotKey", "RKHotKey1Text", "无", "[RKHotKey]\nRKHotKey1Text=无\n"},
        {"", "s", "k", "v", "[s]\nk=v\n"},
        {"; top comment\n\n[s]\n  K = old  \nnext=1\n", "s", "k", "new",
         "; top comment\n\n[s]\nK=new\nnext=1\n"},
        {"[s]\na=1\n\n[t]\nb=2\n", "S", "c", "3", "[s]\na=1\nc=3\n\n[t]\nb=2\n"},          // end of its section
        {"[s]\na=1\n; note\n", "s", "c", "3", "[s]\na=1\n; note\nc=3\n"},
        {"[s]\na=1", "s", "c", "3", "[s]\na=1\nc=3\n"},
        {"[t]\nb=2\n", "s", "k", "v", "[t]\nb=2\n[s]\nk=v\n"},                          // new section at the end
        {"[t]\nb=2", "s", "k", "v", "[t]\nb=2\n[s]\nk=v\n"},
        {"[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "a", "9", "[s]\r\na=9\r\n\r\n[t]\r\nb=2\r\n"},
        {"[s]\r\na=1\r\n", "s", "c", "3", "[s]\r\na=1\r\nc=3\r\n"},
        {"[t]\r\nb=2", "s", "k", "v", "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
        {"[s]\nk=1\n[s]\nk=2\n", "s", "k", "3", "[s]\nk=3\n[s]\nk=2\n"},
        {"\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2", "\xEF\xBB\xBF[s]\nk=2\n"},
        {"[s]\n;k=1\n", "s", "k", "2", "[s]\n;k=1\nk=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(no file)");
        QFile::remove(path);
        if (c.before)
            writeBytes(c.before);
        ASSERT_TRUE(Profile::writeString(path, c.section, c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(bytes(), QByteArray(c.after));
    }
}

// One byte that is not UTF-8 decides nothing beyond its own line: every line is read in its
// own encoding, lines that are not changed stay byte for byte, and changed or new lines take
// the encoding most of the file's lines have, so a file of the Windows program stays GBK.
TEST_F(ProfileFile, EachLineKeepsItsOwnEncoding)
{
    const WriteCase cases[] = {
        // UTF-8 with a stray byte in a comment.
        {"; \xFF note\n[RKHotKey]\nRKHotKey1Text=无\nRKHotKey1KeyCode=0\n", "RKHotKey", "RKHotKey1KeyCode", "116",
         "; \xFF note\n[RKHotKey]\nRKHotKey1Text=无\nRKHotKey1KeyCode=116\n"},
        {"; \xFF note\n[RKHotKey]\nRKHotKey1Text=无\n", "RKHotKey", "RKHotKey2Text", "无",
         "; \xFF note\n[RKHotKey]\nRKHotKey1Text=无\nRKHotKey2Text=无\n"},
        // The Windows program's GBK file ("[其他]", "无") stays GBK.
        {"[\xC6\xE4\xCB\xFB]\nname=\xCE\xDE\n[RKHotKey]\r\nRKHotKey1Text=\xCE\xDE\r\nRKHotKey1KeyCode=0\r\n",
         "RKHotKey", "RKHotKey1KeyCode", "116",
         "[\xC6\xE4\xCB\xFB]\nname=\xCE\xDE\n[RKHotKey]\r\nRKHotKey1Text=\xCE\xDE\r\nRKHotKey1KeyCode=116\r\n"},
        {"[\xC6\xE4\xCB\xFB]\nname=\xCE\xDE\n", "RKHotKey", "RKHotKey2Text", "无",
         "[\xC6\xE4\xCB\xFB]\nname=\xCE\xDE\n[RKHotKey]\nRKHotKey2Text=\xCE\xDE\n"},
        {"[\xC6\xE4\xCB\xFB]\nname=\xCE\xDE\n", "其他", "name", "按", "[\xC6\xE4\xCB\xFB]\nname=\xB0\xB4\n"},
        // Our UTF-8 beside one GBK value of the Windows program: as many of each, UTF-8 wins.
        {"[RKHotKey]\nRKHotKey1Text=无\nRKHotKey2Text=\xCE\xDE\n", "RKHotKey", "RKHotKey3Text", "无",
         "[RKHotKey]\nRKHotKey1Text=无\nRKHotKey2Text=\xCE\xDE\nRKHotKey3Text=无\n"},
        // In a GBK file a value whose GBK bytes would read as UTF-8 ("茅" is C3 A9, "é" in
        // UTF-8), or that GBK cannot hold, is written in UTF-8.
        {"[s]\nk=\xCE\xDE\n", "s", "k2", "茅", "[s]\nk=\xCE\xDE\nk2=茅\n"},
        {"[s]\nk=\xCE\xDE\n", "s", "k", "😀", "[s]\nk=😀\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeBytes(c.before);
        ASSERT_TRUE(Profile::writeString(path, c.section, c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(bytes(), QByteArray(c.after));
        EXPECT_EQ(Profile::readString(path, c.section, c.key, "x"), QString::fromUtf8(c.value));
    }
}

TEST_F(ProfileFile, WritingToAFolderThatDoesNotExistFailsAndReportsIt)
{
    EXPECT_FALSE(Profile::writeString(dir.filePath("missing/setting.ini"), "s", "k", "v"));
}

TEST_F(ProfileFile, RoundTripOfEveryValueAHotKeyStores)
{
    for (const QString& value : {QString("Ctrl + Alt + Shift + F12"), QString("无"), QString("Win + Num 7"),
                                 QString("0"), QString("15"), QString("\\")}) {
        ASSERT_TRUE(Profile::writeString(path, "RKHotKey", "RKHotKey3Text", value));
        EXPECT_EQ(Profile::readString(path, "RKHotKey", "RKHotKey3Text", "x"), value);
    }
}

// Values come back exactly as set, whatever their blanks and quotes; names the format cannot
// hold are refused and change nothing.
TEST(ProfileDocument, SetsManyValuesInOnePassAndGivesThemBackExactly)
{
    Profile::Document doc = Profile::Document::parse("; kept\n[RKHotKey]\nRKHotKey1Text=无\n");
    const QString values[] = {"  padded  ", "\"quoted\"", "'single'", "\"", "a=b", "; not a comment",
                              "[not a section]", "", "无", "\tx"};
    int n = 0;
    for (const QString& value : values)
        ASSERT_TRUE(doc.setValue("Advanced", "Value" + QString::number(n++), value)) << value.toStdString();
    ASSERT_TRUE(doc.setValue("Advanced", "Broken", "line\nbreak"));
    ASSERT_TRUE(doc.setValue("rkhotkey", "RKHotKey1KeyCode", "116"));

    const Profile::Document again = Profile::Document::parse(doc.bytes());
    n = 0;
    for (const QString& value : values)
        EXPECT_EQ(again.value("advanced", "value" + QString::number(n++)), value);
    EXPECT_EQ(again.value("Advanced", "Broken"), "line break");
    EXPECT_EQ(again.sections(), QStringList({"RKHotKey", "Advanced"}));
    EXPECT_EQ(again.keys("RKHotKey"), QStringList({"RKHotKey1Text", "RKHotKey1KeyCode"}));
    EXPECT_TRUE(again.bytes().startsWith("; kept\n[RKHotKey]\nRKHotKey1Text=无\nRKHotKey1KeyCode=116\n[Advanced]\n"));

    const QByteArray before = again.bytes();
    Profile::Document refused = again;
    const std::pair<const char*, const char*> badNames[] = {
        {"", "k"}, {"a]b", "k"}, {"a\nb", "k"}, {"s", ""}, {"s", ";k"}, {"s", "[k"}, {"s", "a=b"}, {"s", "a\rb"},
    };
    for (const auto& [section, key] : badNames)
        EXPECT_FALSE(refused.setValue(section, key, "v")) << section << " / " << key;
    EXPECT_EQ(refused.bytes(), before);
}

// A byte-order mark inside the file (not at its start) is part of its line: a key that
// begins with one keeps it when its line is rewritten without the indent it had.
TEST(ProfileDocument, AByteOrderMarkInsideTheFileStaysPartOfItsKey)
{
    const QByteArray bom("\xEF\xBB\xBF");
    Profile::Document doc = Profile::Document::parse(bom + "[s]\n  " + bom + " one = \"\n " + bom + bom + "two=2\n");
    const QStringList keys = {QChar(0xFEFF) + QString(" one"), QString(2, QChar(0xFEFF)) + "two"};
    ASSERT_EQ(doc.keys("s"), keys);
    for (const QString& key : keys)
        ASSERT_TRUE(doc.setValue("s", key, "无"));
    const Profile::Document again = Profile::Document::parse(doc.bytes());
    EXPECT_EQ(again.keys("s"), keys);
    for (const QString& key : keys)
        EXPECT_EQ(again.value("s", key), "无");
}
