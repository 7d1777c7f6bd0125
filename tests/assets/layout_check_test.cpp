// The layout check reads every line a widget reports, however many, and measures the lines a
// widget draws beside its box against the buttons.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "flows/layout_check.h"
#include "game/app/game_widgets.h"
#include "support/widget_box.h"
#include "shipped_game_app.h"

namespace {

// As large as the screen, with nine lines: eight with nothing to show and a ninth past the
// screen's right edge.
class NineLines : public ScriptWidget {
public:
    NineLines(Widget* parent, const Font* font, int width, int height)
        : ScriptWidget(parent, nullptr, nullptr, nullptr), font_(font), width_(width), height_(height)
    {
    }
    Size& GetPreferredSize(Size& out) override
    {
        out = Size{width_, height_};
        return out;
    }
    int GetTextPlaces(TextPlace* out, int max) override
    {
        for (int i = 0; i < 8 && i < max; ++i)
            out[i] = TextPlace();
        if (max > 8)
            out[8] = PlaceText(font_, width_ - 2, height_ / 2, "NINTH");
        return 9;
    }

private:
    const Font* font_;
    int width_, height_;
};

// The start menu's plain backdrop at 640x480, which the check passes.
struct LayoutCheck : ::testing::Test {
    ShippedGameApp app{640, 480, "menu_dialogs.txt", "root_menu_look"};
    GameScreen* screen = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(app.Ready());
        ASSERT_TRUE(app.ShowScreen(kSlotStartMenu).ok());
        screen = app.GetStartMenu();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(ExpectLaidOut(&app, "backdrop"), 0);
    }
};

}  // namespace

TEST_F(LayoutCheck, ReadsTheNinthLine)
{

    NineLines lines(screen, app.GetSmallFont(), 640, 480);
    ASSERT_TRUE(screen->AddChild(&lines));
    ::testing::TestPartResultArray failures;
    int findings = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter quiet(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        findings = ExpectLaidOut(&app, "nine lines");
    }
    EXPECT_GT(findings, 0);
    ASSERT_EQ(failures.size(), findings);
    for (int i = 0; i < failures.size(); ++i)
        EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find("\"NINTH\""), std::string::npos)
            << failures.GetTestPartResult(i).message();
}

// A button moved up against the mute box's underline, just past its end stone, is a finding about
// the underline, though no text comes near the button.
TEST_F(LayoutCheck, MeasuresAnUnderlineAgainstAButton)
{
    ASSERT_TRUE(screen->RunActionFromFile("menu_dialogs.txt", "acn_options_on"));
    ScriptWidget* dialog = ScriptWidget::FindByName(screen, "dlg_options");
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 40; ++i)
        app.Update();
    EXPECT_EQ(ExpectLaidOutWith(&app, dialog, "options"), 0);

    auto* mute = dynamic_cast<TickBox*>(ScriptWidget::FindByName(dialog, "chk_mute"));
    ScriptWidget* button = ScriptWidget::FindByName(dialog, "btn_options_graphics");
    ASSERT_TRUE(mute && button);
    int left = 0, right = 0, top = 0;
    ASSERT_TRUE(mute->GetUnderline(left, right, top));
    const Box box = BoxOf(button);
    button->SetRect(right, top, box.w, box.h);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter quiet(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ExpectLaidOutWith(&app, dialog, "moved");
    }
    bool underline = false;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string what = failures.GetTestPartResult(i).message();
        underline = underline || (what.find("chk_mute's underline") != std::string::npos &&
                                  what.find("btn_options_graphics") != std::string::npos);
    }
    EXPECT_TRUE(underline);
}
