// Shared files and the client update, with the names clients may send.
#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/crypto/md5.h"
#include "remotedata/protocol/protocol.h"
#include "testing/temp_folder.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"

#include <fstream>
#include <latch>
#include <set>
#include <sstream>
#include <thread>

using svctest::TestClient;
namespace fs = std::filesystem;

namespace {

// Both helpers send one request and read its whole reply, so that on return the connection stands
// at the start of the next reply.
class FileTest : public svctest::LoggedInServiceTest {
protected:
    // Names the upload after the MD5 of its content, so equal content with an equal extension goes
    // to the same file. Returns the status: 1 for stored, 0 for refused.
    std::int32_t Upload(const std::string& content, const std::string& ext = ".pdf") {
        FileTrans record;
        record.Filesize = content.size();
        record.Filename = MD5DigestToHex(MD5OfBytes(content));
        record.Fileext = ext;
        client_->Send(rd::UploadFrame(record, content));
        return client_->ReadInt32();
    }
    std::int32_t Download(const std::string& name, std::string* content = nullptr) {
        client_->Send(rd::TextFrame(1107, rd::AnsiFromUtf8(name)));
        std::int32_t s = client_->ReadInt32();
        if (s == 1) {
            // A block follows only the status 1. It is read even when the caller does not want the
            // content, since its bytes would otherwise be taken for the next reply.
            std::string c = client_->ReadZipBlock();
            if (content) *content = c;
        }
        return s;
    }
};

TEST_F(FileTest, AnUploadIsStoredUnderItsRecordNameAndComesBackWhole) {
    const std::string content = "%PDF-1.4 some document bytes";
    ASSERT_EQ(Upload(content), 1);
    // The stored name is the digest in hexadecimal with the extension, dot included, put directly
    // behind it.
    const std::string name = MD5DigestToHex(MD5OfBytes(content)) + ".pdf";
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "Files" / name), content);
    std::string back;
    EXPECT_EQ(Download(name, &back), 1);
    EXPECT_EQ(back, content);
}

TEST_F(FileTest, AnEmptyUploadCreatesAnEmptyFileAndDownloadsAsAnEmptyBlock) {
    ASSERT_EQ(Upload(""), 1);
    const std::string name = MD5DigestToHex(MD5OfBytes("")) + ".pdf";
    EXPECT_TRUE(fs::exists(folder_ / "Files" / name));
    EXPECT_EQ(fs::file_size(folder_ / "Files" / name), 0u);
    // Asked for by hand and not through Download, so that the bare length after the status can be
    // seen.
    client_->Send(rd::TextFrame(1107, rd::AnsiFromUtf8(name)));
    EXPECT_EQ(client_->ReadInt32(), 1);
    // A length of 0 is the whole block; no compressed data follows it.
    EXPECT_EQ(client_->ReadInt32(), 0);
}

TEST_F(FileTest, ADownloadAskedJustBeforeACloseArrivesWholeBeforeTheClose) {
    // Hardly compressible, so the reply is several megabytes on the wire and
    // still travelling when the close is asked for.
    std::string content(12 << 20, '\0');
    std::uint32_t x = 12345;
    // Takes the top byte of each state, because the low bits of such a generator repeat after a
    // few steps. The fixed start value gives the same content on every run.
    for (char& ch : content) ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // Put into the folder directly: at 12582912 bytes the file is larger than an upload may be.
    svctest::PutFile(folder_ / "Files" / "big.bin", content);
    // Both requests go out in one write, so the close is already on its way when the reply to the
    // download begins.
    client_->Send(rd::TextFrame(1107, "big.bin") + rd::BareFrame(0));
    ASSERT_EQ(client_->ReadInt32(), 1);
    EXPECT_EQ(client_->ReadZipBlock(), content);
    EXPECT_TRUE(client_->ClosedByPeer());
}

TEST_F(FileTest, AnUploadOverTheLimitIsRefusedAndTheNextRequestIsServed) {
    // One byte more than the limit; the last upload of this test has exactly 10230000 bytes and is
    // stored.
    const std::string big(10230001, 'x');
    EXPECT_EQ(Upload(big), 0);
    EXPECT_FALSE(fs::exists(folder_ / "Files" / (MD5DigestToHex(MD5OfBytes(big)) + ".pdf")));
    // The service has to take the refused content off the connection as well, or those bytes would
    // be read as the start of this request.
    EXPECT_EQ(client_->Exec("select 1"), 1);
    EXPECT_EQ(Upload(std::string(10230000, 'y')), 1);
}

TEST_F(FileTest, UploadNamesThatAreNotPlainFileNamesAreRefused) {
    for (const std::string& name : {std::string("../../evil"), std::string("/tmp/evil"), std::string("..")}) {
        // The 48-byte record is built by hand to put these names on the wire as they are. The size
        // starts at byte 0 with its lowest byte, the length of the name is at 8 and its text
        // starts at 9. The extension is left empty here.
        std::string record(48, '\0');
        record[0] = 4;  // four bytes follow
        record[8] = static_cast<char>(name.size());
        record.replace(9, name.size(), name);
        client_->Send(rd::Frame(1106, record + "evil"));
        EXPECT_EQ(client_->ReadInt32(), 0) << name;
    }
    EXPECT_FALSE(fs::exists(folder_ / "evil"));
    EXPECT_FALSE(fs::exists(fs::path("/tmp/evil")));
    EXPECT_EQ(client_->Exec("select 1"), 1);
}

TEST_F(FileTest, APlainNameThatIsNotAnMd5IsStoredUnderThatName) {
    FileTrans record;
    record.Filesize = 4;
    record.Filename = "Quote_2024";  // not hexadecimal digits
    record.Fileext = ".txt";
    // The same layout as in the test before, now with an extension: its length at byte 41 and its
    // text from 42. The name has the 32 bytes from 9 to 40, just enough for an MD5 in hexadecimal.
    std::string encoded(48, '\0');
    encoded[0] = 4;
    encoded[8] = static_cast<char>(record.Filename.size());
    encoded.replace(9, record.Filename.size(), record.Filename);
    encoded[41] = static_cast<char>(record.Fileext.size());
    encoded.replace(42, record.Fileext.size(), record.Fileext);
    client_->Send(rd::Frame(rd::kCmdUploadFile, encoded + "data"));
    EXPECT_EQ(client_->ReadInt32(), 1);
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "Files" / "Quote_2024.txt"), "data");
    std::string back;
    EXPECT_EQ(Download("Quote_2024.txt", &back), 1);
    EXPECT_EQ(back, "data");
}

TEST_F(FileTest, UploadsOfOneNameAtOnceEachStoreAWholeFileAndTheLastOneStays) {
    // Four users upload the same name at the same moment, a few times over:
    // every upload is answered as stored, the file is always one upload
    // whole, and nothing half written is left beside it.
    constexpr int kUsers = 4;
    std::vector<std::string> contents;
    // Three megabytes of one letter for each user, so a file mixed from two uploads would equal
    // none of the four contents.
    for (int u = 0; u < kUsers; ++u) contents.push_back(std::string(3 << 20, static_cast<char>('a' + u)));
    FileTrans record;
    // The digest is taken of a fixed text and not of the content, so that four different contents
    // go to one name.
    record.Filename = MD5DigestToHex(MD5OfBytes("报价单"));
    record.Fileext = ".xls";
    const fs::path stored = folder_ / "Files" / (record.Filename + ".xls");
    for (int round = 0; round < 5; ++round) {
        std::latch start(kUsers);
        // -99 is not a status the service is expected to give, so an answer that was never filled
        // in fails the check below.
        std::vector<std::int32_t> answers(kUsers, -99);
        std::vector<std::thread> users;
        for (int u = 0; u < kUsers; ++u)
            users.emplace_back([&, u] {
                TestClient client(Port());
                if (client.Login("admin", "admin") != 1001) return;
                // A copy for each thread, because the size is set on it; the shared record is only
                // read.
                FileTrans mine = record;
                mine.Filesize = contents[u].size();
                const std::string frame = rd::UploadFrame(mine, contents[u]);
                // Login and frame are finished before this point, so the uploads start as close
                // together as possible.
                start.arrive_and_wait();
                client.Send(frame);
                // Each thread writes only its own element, and the values are read after the
                // joins, so no lock is needed.
                answers[u] = client.ReadInt32();
            });
        for (std::thread& t : users) t.join();
        for (int u = 0; u < kUsers; ++u) EXPECT_EQ(answers[u], 1) << "round " << round << ", user " << u;
        const std::string kept = rdtest::ReadFileBytes(stored);
        EXPECT_TRUE(std::find(contents.begin(), contents.end(), kept) != contents.end()) << "round " << round;
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_ / "Files")) names.insert(e.path().filename().string());
        // The comparison is with the full set of names, so a leftover temporary file under any
        // name would show.
        EXPECT_EQ(names, std::set<std::string>{stored.filename().string()}) << "round " << round;
    }
}

TEST_F(FileTest, DownloadNamesThatLeaveTheFolderAreRefused) {
    // The file exists, so a refusal below comes from the name and not from a missing file.
    svctest::PutFile(folder_ / "secret.txt", "do not serve");
    svctest::PutFile(folder_ / "Files" / "ok.txt", "fine");
    for (const char* name : {"../secret.txt", "../sys.ini", "/etc/passwd", "sub/../../secret.txt", "", ".", ".."})
        EXPECT_EQ(Download(name), 0) << name;
    // A file that is not there gets the same 0 as a forbidden name, so the reply does not tell the
    // two apart.
    EXPECT_EQ(Download("missing.pdf"), 0);
    EXPECT_EQ(Download("ok.txt"), 1);
}

// The system cuts a name at a NUL byte, so "ok.txt<NUL>zzz" would be
// served as "ok.txt"; an extension alone would be stored as "Files/.txt".
TEST_F(FileTest, NamesWithANulByteOrWithoutANameAreRefusedWithTheCommandsReply) {
    svctest::PutFile(folder_ / "Files" / "ok.txt", "fine");
    svctest::PutFile(folder_ / "update" / "a.exe", "A");
    // The length is needed: made from the literal alone, the string would be empty.
    const std::string nul("\0", 1);
    // Within this test the local type hides the fixture's Upload method, so the requests are built
    // by hand.
    struct Upload {
        std::string name, ext;
    };
    // In order: a NUL inside the name, no name, a name of blanks only, and a NUL inside the
    // extension.
    for (const Upload& u : {Upload{"ok" + nul + "zzz", ".txt"}, Upload{"", ".txt"}, Upload{"   ", ".txt"},
                            Upload{"ok", ".t" + nul + "x"}}) {
        std::string record(48, '\0');
        record[0] = 4;
        record[8] = static_cast<char>(u.name.size());
        record.replace(9, u.name.size(), u.name);
        record[41] = static_cast<char>(u.ext.size());
        record.replace(42, u.ext.size(), u.ext);
        client_->Send(rd::Frame(rd::kCmdUploadFile, record + "evil"));
        EXPECT_EQ(client_->ReadInt32(), 0) << "upload " << u.name << u.ext;
    }
    EXPECT_FALSE(fs::exists(folder_ / "Files" / ".txt"));
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "Files" / "ok.txt"), "fine");

    EXPECT_EQ(Download("ok.txt" + nul + "zzz"), 0);
    EXPECT_EQ(Download(nul + "ok.txt"), 0);
    // The update command takes a full path. Cut at its NUL the first one would be the existing
    // a.exe; the second is empty.
    for (const std::string& path : {(folder_ / "update" / "a.exe").string() + nul + "zzz", std::string()}) {
        client_->Send(rd::TextFrame(rd::kCmdUpdateFile, path));
        EXPECT_EQ(client_->ReadInt32(), 0) << "update file";
    }
    // The names without the NUL are served, and the connection goes on.
    EXPECT_EQ(Download("ok.txt"), 1);
    // No update.ini was written in this test, and a file in the update folder is served all the
    // same.
    client_->Send(rd::TextFrame(rd::kCmdUpdateFile, (folder_ / "update" / "a.exe").string()));
    EXPECT_EQ(client_->ReadInt32(), 1);
    EXPECT_EQ(client_->ReadZipBlock(), "A");
}

TEST_F(FileTest, TheUpdateDescriptionListsTheUpdateFolder) {
    // Without an update.ini the answer is 0 and nothing more. The lambda puts the request and its
    // reply into one expression.
    EXPECT_EQ(([&] {
                  client_->Send(rd::BareFrame(9998));
                  return client_->ReadInt32();
              })(),
              0);
    // The file is written in the ANSI code page, as whoever prepares an update writes it.
    svctest::PutFile(folder_ / "update.ini",
                     rd::AnsiFromUtf8("[info]\r\nver=7\r\nisfrce=0\r\nhint=新版本\r\nfilepath=update\\\r\n"));
    svctest::PutFile(folder_ / "update" / "a.exe", "A");
    svctest::PutFile(folder_ / "update" / "sub" / "b.dll", "B");
    // The list expected below has a.exe and the b.dll of the subfolder but not this file:
    // subfolders are searched, shortcuts are left out.
    svctest::PutFile(folder_ / "update" / "c.lnk", "C");
    client_->Send(rd::BareFrame(9998));
    EXPECT_EQ(client_->ReadInt32(), 1);
    // After the status come ver, isfrce, the service's folder with a closing slash, the hint and
    // the list of files, and they have to be read in this order.
    EXPECT_EQ(client_->ReadInt32(), 7);
    EXPECT_EQ(client_->ReadInt32(), 0);
    EXPECT_EQ(client_->ReadText(), folder_.string() + "/");
    EXPECT_EQ(client_->ReadText(), "新版本");
    const std::string a = (folder_ / "update" / "a.exe").string();
    const std::string b = (folder_ / "update" / "sub" / "b.dll").string();
    // Each path is followed by a bar, the last one too.
    EXPECT_EQ(client_->ReadText(), a + "|" + b + "|");

    client_->Send(rd::TextFrame(9997, rd::AnsiFromUtf8(b)));
    EXPECT_EQ(client_->ReadInt32(), 1);
    EXPECT_EQ(client_->ReadZipBlock(), "B");
    // The second path begins with the update folder and still leaves it through the two dots, so
    // comparing the beginning of the unresolved path would not be enough.
    for (const std::string& outside : {(folder_ / "sys.ini").string(), (folder_ / "update" / ".." / "sys.ini").string(),
                                       std::string("/etc/passwd")}) {
        client_->Send(rd::TextFrame(9997, rd::AnsiFromUtf8(outside)));
        EXPECT_EQ(client_->ReadInt32(), 0) << outside;
    }
}

// Whatever update.ini says, the update commands serve their own folder and
// never the service's files (sys.ini, the database, the backups, the logs).
TEST_F(FileTest, TheUpdateCommandsNeverServeTheServiceFolder) {
    svctest::PutFile(folder_ / "update" / "a.exe", "A");
    svctest::PutFile(folder_ / "mybak.bak", "backup");
    // The one list that is right for every filepath below, as a.exe is the only file in the update
    // folder.
    const std::string onlyA = (folder_ / "update" / "a.exe").string() + "|";
    // Among these are the service folder itself in several spellings, its parent, the root, and
    // update/.. which leads back to the service folder.
    for (const std::string filepath : {"", ".", "./", "..", "\\", "/", "corvadata", "update/..", "../elsewhere"}) {
        // Empty values give the defaults; integers may be hexadecimal.
        svctest::PutFile(folder_ / "update.ini",
                         "[info]\r\nver=0x1F\r\nisfrce=\r\nhint=\r\nfilepath=" + filepath + "\r\n");
        client_->Send(rd::BareFrame(9998));
        ASSERT_EQ(client_->ReadInt32(), 1) << filepath;
        // 0x1F is 16 + 15 = 31.
        EXPECT_EQ(client_->ReadInt32(), 31) << filepath;
        // The value is empty in the file, so this 1 is the default; the hint two lines on is a
        // default as well.
        EXPECT_EQ(client_->ReadInt32(), 1) << filepath;
        EXPECT_EQ(client_->ReadText(), folder_.string() + "/");
        EXPECT_EQ(client_->ReadText(), "无") << filepath;
        EXPECT_EQ(client_->ReadText(), onlyA) << filepath;
        // mybak.bak was written above, so its 0 cannot come from a missing file; it is refused for
        // lying outside the update folder.
        for (const char* own : {"sys.ini", "mybak.bak", "mylog.log"}) {
            client_->Send(rd::TextFrame(9997, rd::AnsiFromUtf8((folder_ / own).string())));
            EXPECT_EQ(client_->ReadInt32(), 0) << filepath << " " << own;
        }
    }
}

}  // namespace
