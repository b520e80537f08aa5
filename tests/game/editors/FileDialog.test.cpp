// The editors' one open-and-save sequence over the system dialog (a stub
// zenity here): what each outcome does to the record, the files and the
// status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "pixie/PxG.h"
#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace {

using editortest::EditorTest;
namespace fs = std::filesystem;
using game::EditorFileDialog;

class FileDialogTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (IsSkipped()) return;
    start([] { return rt::Ref<pixie::PxState>(rt::make<game::MasterEditorMenu>()); });
    status = rt::make<game::EditorStatusLine>(690);
    state()->add(status);
    dialog = rt::make<EditorFileDialog>();
    dialog->status = status;
    dialog->check = [](const rt::Value& r) { return EditorFileDialog::requireKeys(r, {"weekCharacters", "weekName"}); };
    dialog->accept = [this](const rt::Value& r, const std::string& name) {
      taken = r;
      takenName = name;
    };
    dialog->reject = [this] { rejected = true; };
    dialog->saved = [this] { savedCalls++; };
  }
  void TearDown() override {
    dialog = nullptr;
    status = nullptr;
    EditorTest::TearDown();
  }

  rt::Ref<EditorFileDialog> dialog;
  rt::Ref<game::EditorStatusLine> status;
  rt::Value taken;
  std::string takenName;
  bool rejected = false;
  int savedCalls = 0;
};

TEST_F(FileDialogTest, ALoadTakesOnlyAReadableJsonObjectThatPassesTheCheckAndSaysWhyOtherwise) {
  struct Case {
    const char* file;
    const char* text;  // null: the file does not exist
    bool taken;
    const char* status;
  };
  const Case cases[] = {
      {"week7.json", R"({"weekName": "W", "weekCharacters": ["dad", "bf", "gf"], "extra": 1})", true, "Loaded week7.json"},
      {"noname.json", R"({"weekCharacters": []})", false, "Rejected noname.json: it has no weekName"},
      {"nullname.json", R"({"weekName": null, "weekCharacters": []})", false, "Rejected nullname.json: it has no weekName"},
      {"list.json", "[1, 2]", false, "Rejected list.json: not a JSON object"},
      {"broken.json", "{\"weekName\": ", false, "Load failed: broken.json: not valid JSON"},
      {"empty.json", "", false, "Load failed: empty.json: the file is empty"},
      {"gone.json", nullptr, false, "Load failed: gone.json: cannot read it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    taken = rt::Value();
    rejected = false;
    if (c.text) put(c.file, c.text);
    answer(c.file);
    menutest::TraceLines trace;
    ASSERT_TRUE(dialog->load());
    settle(*dialog);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(!taken.isNull(), c.taken);
    EXPECT_EQ(rejected, !c.taken);
    EXPECT_EQ(status->message.rfind(c.status, 0), 0u) << status->message;
    EXPECT_EQ(status->isError, !c.taken);
    EXPECT_TRUE(status->visible);
    EXPECT_EQ(trace.has("Successfully loaded file: week7"), c.taken);
  }
  // The record keeps the file's keys in their order, unknown ones included.
  answer("week7.json");
  dialog->load();
  settle(*dialog);
  EXPECT_EQ(takenName, "week7");
  EXPECT_EQ(taken.asRecord()->keys(), (std::vector<std::string>{"weekName", "weekCharacters", "extra"}));
  // Bad JSON names the byte offset of the fault.
  put("broken.json", "{\"weekName\": x}");
  answer("broken.json");
  dialog->load();
  settle(*dialog);
  EXPECT_NE(status->message.find("13"), std::string::npos) << status->message;
  // The open dialog asked for JSON files.
  EXPECT_NE(stubArgs().find("--file-selection"), std::string::npos);
  EXPECT_NE(stubArgs().find("--file-filter=JSON | *.json"), std::string::npos) << stubArgs();
}

TEST_F(FileDialogTest, CancelledLoadChangesNothingAndSaysSo) {
  cancelNext();
  menutest::TraceLines trace;
  ASSERT_TRUE(dialog->load());
  settle(*dialog);
  EXPECT_TRUE(taken.isNull());
  EXPECT_FALSE(rejected);
  EXPECT_EQ(status->message, "Load cancelled");
  EXPECT_TRUE(trace.has("Cancelled file loading."));
}

TEST_F(FileDialogTest, SaveWritesTabIndentedJsonInKeyOrderAndReportsEachOutcome) {
  rt::Value record = rt::Json::parse(R"({"zeta": 0.95, "alpha": [1, 2], "flag": false, "name": "x", "scale": 1.0})");
  answer("out.json");
  ASSERT_TRUE(dialog->save(record, "week1.json"));
  settle(*dialog);
  EXPECT_EQ(rt::File::getContent(file("out.json")),
            "{\n\t\"zeta\": 0.95,\n\t\"alpha\": [\n\t\t1,\n\t\t2\n\t],\n\t\"flag\": false,\n\t\"name\": \"x\",\n\t\"scale\": 1\n}");
  EXPECT_EQ(status->message, "Saved out.json");
  EXPECT_FALSE(status->isError);
  EXPECT_EQ(savedCalls, 1);
  EXPECT_NE(stubArgs().find("--save"), std::string::npos);
  EXPECT_NE(stubArgs().find("--filename=week1.json"), std::string::npos) << stubArgs();

  // Cancelled: nothing written, nothing saved.
  cancelNext();
  ASSERT_TRUE(dialog->save(record, "other.json"));
  settle(*dialog);
  EXPECT_EQ(status->message, "Save cancelled");
  EXPECT_EQ(savedCalls, 1);
  EXPECT_FALSE(fs::exists(file("other.json")));

  // A place that cannot be written: the reason is shown, the old file stays.
  answer((files / "no-such-folder" / "x.json").string());
  ASSERT_TRUE(dialog->save(record, "x.json"));
  settle(*dialog);
  EXPECT_EQ(status->message.rfind("Save failed: cannot write the file", 0), 0u) << status->message;
  EXPECT_TRUE(status->isError);
  EXPECT_EQ(savedCalls, 1);
}

TEST_F(FileDialogTest, OneDialogAtATimeAndAForgottenDialogReachesNobody) {
  put("week7.json", R"({"weekName": "W", "weekCharacters": []})");
  answer("week7.json");
  ASSERT_TRUE(dialog->load());
  // A second load or save while the first is open is refused with a message.
  EXPECT_FALSE(dialog->load());
  EXPECT_EQ(status->message, "A file dialog is already open");
  EXPECT_TRUE(status->isError);
  EXPECT_FALSE(dialog->save(rt::Value(rt::make<rt::Record>()), "a.json"));
  settle(*dialog);
  EXPECT_FALSE(taken.isNull());

  taken = rt::Value();
  ASSERT_TRUE(dialog->load());
  dialog->forget();
  EXPECT_FALSE(dialog->isOpen());
  // The stub answers, but the outcome no longer counts.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frame();
  }
  EXPECT_TRUE(taken.isNull());
  // And a fresh dialog works as before.
  ASSERT_TRUE(dialog->load());
  settle(*dialog);
  EXPECT_FALSE(taken.isNull());
}

// The outcome handlers are reachable by name: one called with no dialog of
// its kind open (by a script, or late) reports nothing and ends no dialog.
TEST_F(FileDialogTest, AnOutcomeWithNoDialogOfItsKindOpenDoesNothing) {
  status->show("as it was");
  auto everyOutcome = [this] {
    dialog->onLoadComplete();
    dialog->onLoadCancel();
    dialog->onLoadError("late");
    dialog->onSaveComplete();
    dialog->onSaveCancel();
    dialog->onSaveError("late");
  };
  everyOutcome();
  EXPECT_EQ(status->message, "as it was");
  EXPECT_EQ(savedCalls, 0);
  EXPECT_TRUE(taken.isNull());
  EXPECT_FALSE(rejected);

  // While a save is open, a load's outcomes are not its own.
  answer("out.json");
  ASSERT_TRUE(dialog->save(rt::Json::parse(R"({"weekName": "W"})"), "week1.json"));
  dialog->onLoadComplete();
  dialog->onLoadCancel();
  dialog->onLoadError("late");
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_EQ(status->message, "as it was");
  settle(*dialog);
  EXPECT_EQ(savedCalls, 1);
  EXPECT_EQ(status->message, "Saved out.json");
  everyOutcome();  // and after it, nothing again
  EXPECT_EQ(savedCalls, 1);
  EXPECT_EQ(status->message, "Saved out.json");
}

TEST_F(FileDialogTest, StatusLineFadesAfterAFewSeconds) {
  status->show("Saved a.json");
  run(2);
  EXPECT_TRUE(status->visible);
  EXPECT_EQ(status->alpha, 1);
  run(4);
  EXPECT_FALSE(status->visible);
  EXPECT_EQ(status->message, "");
}

TEST(EditorFileNames, LoadedNameDropsTheJsonExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"week1.json", "week1"}, {"dad.json", "dad"}, {".json", ""}, {"notes.txt", "notes"}, {"plain", "plain"},
      {"a.b.json", "a.b"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(EditorFileDialog::loadedName(in), out) << in;
}

}  // namespace
