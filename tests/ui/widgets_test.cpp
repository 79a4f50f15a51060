#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "fresh_folder.h"
#include "gfx/input.h"
#include "gfx/recorder.h"
#include "platform/log.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "app/commands/space_switch.h"
#include "app/input/dispatcher.h"

namespace {

const gfx::Rect kField{100, 100, 200, 28};
const gfx::Rect kButton{100, 200, 120, 28};

class WidgetsTest : public ::testing::Test {
protected:
    // The log of the messages the widgets write, in a folder of this test's own.
    FreshFolder logFolder;
    void SetUp() override {
        rec = &gfx::useRecordingBackend();
        setUiScale(1);
        setLogFilePath(logFolder.file("Fendro.log"));
        setCyanotypeMode(false, false);
        setAccentColor({226, 88, 14});
        loadDefaultFonts();
        uiDropFieldEdits();
        setNumberFieldEvaluator({});
        setStatus("");
        frameInput() = FrameInput{};
    }
    void TearDown() override {
        uiDropFieldEdits();
        setNumberFieldEvaluator({});
        frameInput() = FrameInput{};
        releaseUiFonts();
        gfx::resetRecording();
    }

    // Starts a frame with the mouse at (x, y); press: the left button went
    // down this frame.
    static FrameInput& frame(float x, float y, bool press = false, bool down = false) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = press;
        in.leftDown = press || down;
        return in;
    }
    // A frame without the mouse over anything that types and presses keys.
    static bool type(const std::u32string& chars, std::initializer_list<int> keys = {}) {
        FrameInput& in = frame(0, 0);
        in.chars.assign(chars.begin(), chars.end());
        in.keys = keys;
        return uiFieldKeys(in);
    }
    std::vector<std::string> drawnTexts() const {
        std::vector<std::string> out;
        for (const auto& c : rec->find("drawText")) out.push_back(c.text);
        return out;
    }

    gfx::Recorder* rec = nullptr;
};

TEST_F(WidgetsTest, TextThatDoesNotFitEndsInAnEllipsis) {
    const gfx::Font& f = uiFont();
    const std::string label = "Desplazamiento de la cara seleccionada";
    const float full = uiTextWidth(label, f);
    ASSERT_GT(full, 100);

    std::string cut = uiFitText(label, 100, f);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    EXPECT_LE(uiTextWidth(cut, f), 100);
    EXPECT_EQ(label.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
    EXPECT_EQ(uiFitText(label, full, f), label);  // fits exactly: unchanged
    EXPECT_EQ(uiFitText(label, 1, f), "\u2026");  // nothing fits: the ellipsis alone
    // Cutting never splits an accented letter.
    std::string accented = uiFitText("ééééééééééééééé", uiTextWidth("éé\u2026", f), f);
    EXPECT_EQ(accented, "éé\u2026");

    rec->clearCalls();
    uiTextFit(label, {10, 20, 100, 30}, gfx::kBlack, f);
    auto calls = rec->find("drawText");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, cut);
    EXPECT_FLOAT_EQ(calls[0].args[0], 10);
    EXPECT_FLOAT_EQ(calls[0].args[1], 20 + (30 - f.baseSize) / 2.0f);
}

TEST_F(WidgetsTest, BackspaceRemovesAWholeCharacter) {
    for (bool numberField : {false, true}) {
        std::optional<std::string> committed;
        frame(kField.x + 5, kField.y + 5, true);
        if (numberField)
            uiNumberField(kField, "n", 0, [](double) {}, "");
        else
            uiTextField(kField, "t", "antes", "", [&](const std::string& s) { committed = s; });
        EXPECT_TRUE(frameInput().clickTaken);
        // The first character replaces the selected text.
        ASSERT_TRUE(type(U"café", {gfx::kKeyBackspace}));
        EXPECT_EQ(numberField ? numberEdit().text : textEdit().text, "caf") << numberField;
        if (!numberField) {
            type(U"", {gfx::kKeyEnter});
            EXPECT_EQ(committed, "caf");
            EXPECT_TRUE(textEdit().id.empty());
        }
    }
}

TEST_F(WidgetsTest, ANumberFieldKeepsTheColonOfAScale) {
    frame(kField.x + 5, kField.y + 5, true);
    uiNumberField(kField, "escala", 0, [](double) {}, "");
    ASSERT_TRUE(type(U"2:1"));
    EXPECT_EQ(numberEdit().text, "2:1");
    type(U"", {gfx::kKeyEscape});
}

TEST_F(WidgetsTest, NumberFieldBoundToAMeasure) {
    // Stands in for the expression evaluator: knows the measure «ancho».
    setNumberFieldEvaluator([](const std::string& text, double& value, bool& measure, std::string& msg) {
        if (text == "ancho") {
            value = 120;
            measure = true;
            return true;
        }
        if (text == "2*") {
            msg = "Falta un operando tras «*».";
            return false;
        }
        measure = false;
        return parseFieldNumber(text, value);
    });
    std::vector<std::pair<double, std::string>> commits;
    auto commit = [&](double v) { commits.push_back({v, pendingMeasureName()}); };
    auto draw = [&](bool press) {
        frame(kField.x + 5, kField.y + 5, press);
        rec->clearCalls();
        uiNumberField(kField, "ancho-campo", 120, commit, "ancho");
    };

    draw(false);
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"ancho  = 120"});
    EXPECT_EQ(frameInput().tooltip,
              "Atado a la medida con nombre «ancho»: cambia al cambiarla (pestaña Medidas). "
              "Escribe un número para soltarlo.");
    EXPECT_FALSE(frameInput().tooltipBelow);
    EXPECT_FLOAT_EQ(frameInput().tooltipWidth, kField.width);

    draw(true);
    EXPECT_EQ(numberEdit().id, "ancho-campo");
    EXPECT_EQ(numberEdit().text, "ancho");
    EXPECT_TRUE(numberEdit().fresh);
    draw(false);  // editing: the selected name, no caret
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"ancho"});

    type(U"250", {gfx::kKeyEnter});
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], (std::pair<double, std::string>{250, ""}));
    EXPECT_TRUE(numberEdit().id.empty());

    draw(true);
    type(U"ancho", {gfx::kKeyKpEnter});
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1], (std::pair<double, std::string>{120, "ancho"}));
    EXPECT_EQ(pendingMeasureName(), "");

    // A text the evaluator refuses: its message, nothing committed.
    draw(true);
    type(U"2*", {gfx::kKeyEnter});
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_EQ(statusText(), "Falta un operando tras «*».");
    EXPECT_EQ(lastLogText(), "Falta un operando tras «*».");
    EXPECT_TRUE(numberEdit().id.empty());
}

TEST_F(WidgetsTest, PlainNumberReaderWithoutAnEvaluator) {
    int commits = 0;
    frame(kField.x + 5, kField.y + 5, true);
    uiNumberField(kField, "n", 1.5, [&](double) { ++commits; }, "");
    EXPECT_EQ(numberEdit().text, "1.5");
    type(U"2*", {gfx::kKeyEnter});
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(statusText(), "No entiendo «2*».");

    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5}, {" 2,5 ", true, 2.5}, {"+3", true, 3},   {"-4e2", true, -400}, {"", false, 0},
        {"2*", false, 0},   {"1.2.3", false, 0},  {"inf", false, 0}, {"nan", false, 0},    {"++1", false, 0},
        {"1,5.2", false, 0}, {"1e999", false, 0}, {"+-5", false, 0}, {"-5", true, -5},
    };
    for (const Case& c : cases) {
        double v = -77;
        EXPECT_EQ(parseFieldNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -77) << c.text;
    }
}

TEST_F(WidgetsTest, EnterOnAnUntouchedNumberFieldKeepsTheExactValue) {
    // The field shows three decimals; a click and Enter must not round the
    // value it holds.
    for (double value : {1.23456789, 0.0004, -1e-9, 123456.78915, 2.0}) {
        std::optional<double> committed;
        frame(kField.x + 5, kField.y + 5, true);
        uiNumberField(kField, "n", value, [&](double v) { committed = v; }, "");
        type(U"", {gfx::kKeyEnter});
        ASSERT_TRUE(committed) << value;
        EXPECT_EQ(*committed, value);
        EXPECT_EQ(pendingMeasureName(), "");
    }
    // What the user types is still what is committed, even the shown text.
    std::optional<double> committed;
    frame(kField.x + 5, kField.y + 5, true);
    uiNumberField(kField, "n", 1.23456789, [&](double v) { committed = v; }, "");
    EXPECT_EQ(numberEdit().text, "1.235");
    type(U"1.235", {gfx::kKeyEnter});
    EXPECT_EQ(committed, 1.235);
    // A value that is not a number is not handed back as one.
    committed.reset();
    frame(kField.x + 5, kField.y + 5, true);
    uiNumberField(kField, "n", std::nan(""), [&](double v) { committed = v; }, "");
    type(U"", {gfx::kKeyEnter});
    EXPECT_FALSE(committed);
    EXPECT_EQ(statusText(), "No entiendo «—».");
}

TEST_F(WidgetsTest, TypingALongTextKeepsTheCaretInSight) {
    const gfx::Font& f = uiFont();
    struct Case {
        bool numberField;
        std::u32string typed;
        float width;  // the box the edit text is drawn in
    } cases[] = {
        {false, std::u32string(100, U'x'), kField.width - 14},
        {false, std::u32string(100, U'\u00e9'), kField.width - 14},
        {true, std::u32string(50, U'9'), kField.width - 12},
    };
    for (const Case& c : cases) {
        auto draw = [&](bool press) {
            frame(kField.x + 5, kField.y + 5, press);
            rec->clearCalls();
            if (c.numberField) uiNumberField(kField, "n", 0, [](double) {}, "");
            else uiTextField(kField, "t", "", "", [](const std::string&) {});
        };
        draw(true);
        type(c.typed);
        draw(false);
        auto texts = drawnTexts();
        ASSERT_EQ(texts.size(), 1u);
        const std::string& shown = texts[0];
        const std::string& edit = c.numberField ? numberEdit().text : textEdit().text;
        ASSERT_GT(uiTextWidth(edit, f), c.width);
        // "…", then the end of the text and the caret, in whole characters.
        ASSERT_EQ(shown.compare(0, 3, "\u2026"), 0) << shown;
        ASSERT_EQ(shown.back(), '|') << shown;
        const std::string tail = shown.substr(3, shown.size() - 4);
        EXPECT_GT(tail.size(), 4u);
        EXPECT_EQ(edit.compare(edit.size() - tail.size(), tail.size(), tail), 0) << shown;
        EXPECT_NE(static_cast<unsigned char>(tail[0]) & 0xC0, 0x80u) << shown;
        EXPECT_LE(uiTextWidth(shown, f), c.width);
        uiDropFieldEdits();
    }
}

TEST_F(WidgetsTest, KeyboardRulesOfTheTwoFieldKinds) {
    std::optional<std::string> committed;
    auto startText = [&] {
        frame(kField.x + 5, kField.y + 5, true);
        uiTextField(kField, "t", "", "", [&](const std::string& s) { committed = s; });
    };
    auto startNumber = [&] {
        frame(kField.x + 5, kField.y + 5, true);
        uiNumberField(kField, "n", 0, [&](double v) { committed = std::to_string(int(v)); }, "");
    };

    // No field edited: the keys are left to the command line.
    FrameInput& idle = frame(0, 0);
    idle.keys = {gfx::kKeyEnter};
    EXPECT_FALSE(uiFieldKeys(idle));
    EXPECT_EQ(idle.keys.size(), 1u);

    // Tab commits a text field ...
    startText();
    FrameInput& in = frame(0, 0);
    in.chars = {'a', 'b'};
    in.keys = {gfx::kKeyTab};
    EXPECT_TRUE(uiFieldKeys(in));
    EXPECT_TRUE(in.keys.empty());
    EXPECT_TRUE(in.chars.empty());
    EXPECT_EQ(committed, "ab");

    // ... but not a number field; Escape cancels it.
    committed.reset();
    startNumber();
    type(U"12", {gfx::kKeyTab});
    EXPECT_EQ(numberEdit().text, "12");
    EXPECT_FALSE(committed);
    type(U"", {gfx::kKeyEscape});
    EXPECT_TRUE(numberEdit().id.empty());
    EXPECT_FALSE(committed);

    // A number field takes only what an expression or a measure name can hold.
    startNumber();
    type(U"a!b#é\u0085(1)_ ;2");
    EXPECT_EQ(numberEdit().text, "ab\u00e9(1)_ 2");
    type(std::u32string(100, U'9'));
    EXPECT_EQ(numberEdit().text.size(), 60u);
    uiDropFieldEdits();

    // A text field keeps any character, up to 120 bytes.
    startText();
    type(U"∅ é");
    EXPECT_EQ(textEdit().text, "∅ é");
    type(std::u32string(200, U'x'));
    EXPECT_EQ(textEdit().text.size(), 120u);

    // Switching space drops the edit without committing it.
    committed.reset();
    switchSpace(true);
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_FALSE(committed);
    switchSpace(false);
}

TEST_F(WidgetsTest, APressOutsideCommitsTheTextFieldAndReachesTheButton) {
    std::optional<std::string> committed;
    auto field = [&] { uiTextField(kField, "t", "uno", "Nombre", [&](const std::string& s) { committed = s; }); };
    frame(kField.x + 5, kField.y + 5, true);
    field();
    type(U"dos");
    // The next press lands on a button drawn after the field.
    frame(kButton.x + 5, kButton.y + 5, true);
    field();
    EXPECT_EQ(committed, "dos");
    EXPECT_FALSE(frameInput().clickTaken);
    EXPECT_TRUE(uiButton(kButton, "Aceptar", false));

    // runCommand hands the frame's keys to the field being edited.
    frame(kField.x + 5, kField.y + 5, true);
    field();
    frameInput().keys = {gfx::kKeyEscape};
    runCommand();
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_TRUE(frameInput().keys.empty());

    // An empty field shows its placeholder in the faint colour.
    rec->clearCalls();
    frame(0, 0);
    uiTextField(kField, "t", "", "Nombre", nullptr);
    auto texts = rec->find("drawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Nombre");
    EXPECT_EQ(texts[0].args[7], theme().textFaint.r);
}

TEST_F(WidgetsTest, TheFieldClickedLastTakesTheKeys) {
    const gfx::Rect numberRect{100, 300, 200, 28};
    std::optional<std::string> text;
    std::optional<double> number;
    // The number field is drawn before the text field, so it takes the press
    // before the text field can see it.
    auto draw = [&](float x, float y, bool press) {
        frame(x, y, press);
        uiNumberField(numberRect, "n", 1, [&](double v) { number = v; }, "");
        uiTextField(kField, "t", "uno", "", [&](const std::string& s) { text = s; });
    };
    draw(kField.x + 5, kField.y + 5, true);
    type(U"dos");
    draw(numberRect.x + 5, numberRect.y + 5, true);
    EXPECT_EQ(text, "dos");
    EXPECT_TRUE(textEdit().id.empty());
    type(U"7", {gfx::kKeyEnter});
    EXPECT_EQ(number, 7);

    // Back to the text field: the number field gives up the keys.
    number.reset();
    draw(numberRect.x + 5, numberRect.y + 5, true);
    draw(kField.x + 5, kField.y + 5, true);
    EXPECT_TRUE(numberEdit().id.empty());
    type(U"tres", {gfx::kKeyEnter});
    EXPECT_EQ(text, "tres");
    EXPECT_FALSE(number);
}

TEST_F(WidgetsTest, APressInsideTheFieldBeingEditedStaysWithIt) {
    for (bool numberField : {false, true}) {
        auto draw = [&] {
            frame(kField.x + 5, kField.y + 5, true);
            if (numberField) uiNumberField(kField, "n", 4, [](double) {}, "");
            else uiTextField(kField, "t", "uno", "", [](const std::string&) {});
        };
        draw();
        type(U"8");
        // Clicking into the text again, as to place the caret: the edit goes
        // on and code drawn later (a button, the view) does not get the press.
        draw();
        EXPECT_TRUE(frameInput().clickTaken) << numberField;
        EXPECT_FALSE(uiButton(kField, "Debajo", false)) << numberField;
        EXPECT_EQ(numberField ? numberEdit().text : textEdit().text, "8") << numberField;
        uiDropFieldEdits();
    }
}

TEST_F(WidgetsTest, StartingAnEditSurvivesTheCommitOfTheEditBefore) {
    // The names live in a list that the first field's commit grows (as a
    // rename that adds a record would), moving the strings the second field
    // was handed.
    const gfx::Rect second{100, 300, 200, 28};
    for (bool numberField : {false, true}) {
        std::vector<std::string> names{"uno", "dos"};
        auto grow = [&](const std::string&) { names.resize(names.size() + 100, "otro"); };
        frame(kField.x + 5, kField.y + 5, true);
        uiTextField(kField, "t1", names[0], "", grow);
        frame(second.x + 5, second.y + 5, true);
        const std::string& id = names[1];
        if (numberField) uiNumberField(second, id, 0, [](double) {}, names[1]);
        else uiTextField(second, id, names[1], "", [](const std::string&) {});
        EXPECT_EQ(names.size(), 102u);
        EXPECT_EQ(numberField ? numberEdit().id : textEdit().id, "dos");
        EXPECT_EQ(numberField ? numberEdit().text : textEdit().text, "dos");
        uiDropFieldEdits();
    }
}

TEST_F(WidgetsTest, ButtonsClickOncePerPressAndOnlyInTheirLayer) {
    frame(kButton.x + 1, kButton.y + 1, true);
    EXPECT_TRUE(uiButton(kButton, "Aceptar", false));
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_FALSE(uiPillButton(kButton, "Otro", false));  // the press is taken

    frame(kButton.x + 1, kButton.y + 1, false, true);  // held down
    EXPECT_FALSE(uiButton(kButton, "Aceptar", false));

    // Right and bottom edges lie outside.
    frame(kButton.x + kButton.width, kButton.y + 1, true);
    EXPECT_FALSE(uiButton(kButton, "Aceptar", false));
    frame(kButton.x + 1, kButton.y + kButton.height, true);
    EXPECT_FALSE(uiPillButton(kButton, "Aceptar", true));

    // Under a popup (another layer) nothing hovers or clicks.
    FrameInput& in = frame(kButton.x + 1, kButton.y + 1, true);
    in.reactLayer = 2;
    EXPECT_FALSE(uiHover(kButton));
    EXPECT_FALSE(uiButton(kButton, "Aceptar", false));
    EXPECT_FALSE(frameInput().clickTaken);
}

TEST_F(WidgetsTest, PrimaryButtonLabelFollowsTheFill) {
    auto labelColour = [&](Color3 accent) {
        setAccentColor(accent);
        rec->clearCalls();
        frame(0, 0);
        uiButton(kButton, "Aceptar", true);
        auto texts = rec->find("drawText");
        EXPECT_EQ(texts.size(), 1u);
        const auto& a = texts.at(0).args;
        return gfx::Color{std::uint8_t(a[7]), std::uint8_t(a[8]), std::uint8_t(a[9]), std::uint8_t(a[10])};
    };
    buildTheme(true);  // the dark panel keeps a light accent light
    EXPECT_EQ(labelColour({120, 230, 255}), (gfx::Color{24, 24, 22, 255}));
    EXPECT_EQ(labelColour({20, 60, 200}), gfx::kWhite);
    buildTheme(false);
    setAccentColor({226, 88, 14});
    // The label is centred in the button.
    rec->clearCalls();
    frame(0, 0);
    uiButton(kButton, "Aceptar", false);
    auto texts = rec->find("drawText");
    ASSERT_EQ(texts.size(), 1u);
    const float w = uiTextWidth("Aceptar", uiFont());
    EXPECT_FLOAT_EQ(texts[0].args[0], kButton.x + (kButton.width - w) / 2);
}

}  // namespace
