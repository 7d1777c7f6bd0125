/*
 * Sets up the game's application and the resources it serves. The constructor fixes the frame
 * rate, supported sizes, background and save-file wording. Init then builds, in order, the turn
 * table, the engine's own Init, the profile's default names, the resume store and its first
 * matching against players, the sprite scripts, the sound table, the level tables and the stage
 * offsets, before showing the loader. The folder getters join the executable's directory with
 * names picked by screen size. LoadLanguage needs LoadStyles to have run first, because it builds
 * the fonts of the style sheet loaded there. Sprite failures are either said once or, while a
 * screen is being made, kept for that screen's failure message.
 */
#include "game/app/game_app.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/file_failures.h"
#include "engine/core/record_store.h"
#include "engine/graphics/font.h"
#include "engine/graphics/font_manager.h"
#include "engine/graphics/image_loader.h"
#include "engine/graphics/particle_manager.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/resource_list.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/trig_table.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/string_table.h"
#include "game/app/profile_store.h"
#include "game/app/resource_folders.h"
#include "game/app/sound_bank.h"
#include "game/tables/display_mode.h"

namespace {

constexpr int kRendererSteps = 5760;
constexpr int kSpriteListGrowStep = 40;
constexpr int kParticleGrowStep = 20;
// Indexed by colour through GetBallName.
const char* const kBallNames[6] = {"Ball1", "Ball2", "Ball3", "Ball4", "Ball5", "Ball6"};

constexpr const char* kVersion = "1.0";
// The words of the start menu's buttons.
const char* const kMenuTextKeys[] = {"STR_ADVENTURE", "STR_GAUNTLET", "STR_HELP", "STR_OPTIONS", "STR_QUIT"};

}  // namespace

String BuildDateText(const char* compilerDate)
{
    // The compiler's "Mmm dd yyyy" as yyyy-mm-dd; anything else is shown as it stands.
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    String out;
    // The compiler's date string is exactly 11 characters, and any other length is returned
    // unchanged.
    if (!compilerDate || std::strlen(compilerDate) != 11) {
        out.Assign(compilerDate);
        return out;
    }
    int month = 0;
    // The month is matched on the first three characters; with no match month stays 0 and the text
    // is returned as given.
    for (int i = 0; i < 12; ++i) {
        if (std::strncmp(compilerDate, kMonths + i * 3, 3) == 0)
            month = i + 1;
    }
    // A space in the tens place counts as 0, so a day padded with a space reads as its single
    // digit.
    int day = (compilerDate[4] == ' ' ? 0 : compilerDate[4] - '0') * 10 + (compilerDate[5] - '0');
    // The range check also rejects non-digit characters that produce an impossible day.
    if (month == 0 || day < 1 || day > 31) {
        out.Assign(compilerDate);
        return out;
    }
    // %.4s takes the four year characters that start at offset 7.
    out.Format("%.4s-%02d-%02d", compilerDate + 7, month, day);
    return out;
}

String Joined(const String& a, const char* b)
{
    String out;
    // No separator is added, so folder names passed in end in a backslash, such as "Sounds\\".
    String::Concat(out, a, String(b));
    return out;
}

const char* GameApp::GetBallName(int colour)
{
    // Any colour outside 0..5 gives null instead of reading past the array.
    return colour >= 0 && colour < 6 ? kBallNames[colour] : nullptr;
}

int GameApp::Random(int n)
{
    return GameRandom(n);
}

GameApp::GameApp()
{
    SetFrameRate(33, true, false);
    for (const GameResolution& size : kGameResolutions)
        AddSupportedResolution(size.width, size.height);
    rotationAllowed_ = true;
    forceLandscape_ = true;
    imageListEnabled_ = true;
    backgroundFill_ = true;
    // All three channels of the background fill are 255.
    backgroundColour_[0] = backgroundColour_[1] = backgroundColour_[2] = 255;
    statistics_ = false;
    singlePackMode_ = false;
    // What the player loses with each save, for the messages about them.
    DescribeSaveFile("global.opt", &kOptionsFileWords);
    DescribeSaveFile("saveresume.dat", &kGamesFileWords);
    // The support dialog shows these.
    versionText_.Assign(kVersion);
    buildDate_ = BuildDateText(__DATE__);
}

GameApp::~GameApp()
{
    // Saving runs before DestroyScreens, while the screen a resume record would hold still exists,
    // and the options are saved before the store is freed.
    SaveResumeState();
    DestroyScreens();
    levelKeep_.Drop();
    SaveOptions();
    DeleteAndNull(resumeStore_);
    DeleteAndNull(particleManager_);
    DeleteAndNull(renderer_);
    for (Surface*& image : pendingExit_)
        DeleteAndNull(image);
    DeleteAndNull(styleSheet_);
    // The fonts come from the style sheet's font entries, so they are only nulled here, not
    // deleted.
    mainFont_ = nullptr;
    smallFont_ = nullptr;
    DeleteAndNull(spriteList_);
    DeleteAndNull(soundBank_);
    for (Surface*& image : quakeImages_)
        DeleteAndNull(image);
}

OptionsRecord* GameApp::CreateOptionsRecord()
{
    // The options record is always a ProfileStore, which is what lets GetProfiles cast it.
    return new (std::nothrow) ProfileStore();
}

ProfileStore* GameApp::GetProfiles() const
{
    return static_cast<ProfileStore*>(GetOptions());
}

bool GameApp::Init(int width, int height)
{
    // The turn table is built and given draw mode 2 before the engine's own Init runs.
    renderer_ = new (std::nothrow) TrigTable(this, kRendererSteps);
    if (!renderer_ || !renderer_->Build()) {
        TellPlayer("cannot make the tables of turned pictures: no memory left; %s.", CannotStart().CStr());
        return false;
    }
    renderer_->SetDrawMode(2);

    // A failed base Init returns here without a message of its own.
    if (!Application::Init(width, height))
        return false;

    ProfileStore* profiles = GetProfiles();
    // Default names are filled only while the profile says they have not been.
    if (profiles && !profiles->defaultNamesFilled)
        profiles->FillDefaultNames(Random);

    resumeStore_ = new (std::nothrow) SaveFileHolder(this);
    if (!resumeStore_) {
        TellPlayer("cannot make the store of saved games: no memory left; %s.", CannotStart().CStr());
        return false;
    }
    String resumePath = Joined(GetSaveDirectory(), "saveresume.dat");
    resumeStore_->SetFile(resumePath.CStr(), nullptr);
    // The resume store is matched against the players once it has its file.
    MatchSavesToPlayers(true);

    spriteList_ = new (std::nothrow) ResourceList(this, kSpriteListGrowStep);
    // A failed list allocation is reported as no memory, naming the first sprite script.
    LoadResult why = spriteList_ ? LoadSpriteScripts() : LoadResult::Failed("ui\\sprites.txt", "no memory left");
    if (why.failed()) {
        ReportLoadFailure("sprite scripts", why, CannotStart().CStr());
        return false;
    }

    soundBank_ = new (std::nothrow) SoundBank(this);
    if (!soundBank_ || !soundBank_->LoadTable()) {
        TellPlayer("cannot make the sound effects' table: no memory left; %s.", CannotStart().CStr());
        return false;
    }

    if (!levelTables_.Build()) {
        TellPlayer("cannot make the tables of levels: no memory left; %s.", CannotStart().CStr());
        return false;
    }

    // Each offset is Random(4) - 2, which gives values from -2 to 1.
    for (int8_t& offset : stageOffsets_)
        offset = static_cast<int8_t>(Random(4) - 2);
    // A loader or menu that cannot be shown settles the run itself (the menu quits with 1).
    ShowLoader();
    // Init returns true whatever ShowLoader comes to.
    return true;
}

bool GameApp::ApplyLayout(int width, int height)
{
    int code = GetLayoutId(width, height);
    // Both the integer and fixed-point parts of the layout table come from the same display-mode
    // code, and the call always reports success.
    LayoutTable::FillInts(layoutTable_, code);
    LayoutTable::FillFixed(layoutTable_, code);
    return true;
}

int GameApp::GetLayoutId(int width, int height)
{
    return DisplayModeOf(width, height);
}

int GameApp::LayoutInt(const Application* app, int index)
{
    auto* game = dynamic_cast<const GameApp*>(app);
    // The dynamic_cast gives 0 both for a null application and for one that is not a GameApp.
    return game ? game->layoutTable_.ints[static_cast<size_t>(index)] : 0;
}

String GameApp::GetCommonPackName()
{
    return String(CommonPakName());
}

String GameApp::GetScreenPackName()
{
    Surface* screen = GetScreenSurface();
    // Without a screen surface the pack is chosen for kDisplayModeOther.
    int code = screen ? GetLayoutId(screen->GetWidth(), screen->GetHeight()) : kDisplayModeOther;
    return String(ScreenPakName(code));
}

String GameApp::GetUiFolder()
{
    if (uiFolderCache_.Length() > 0)
        return uiFolderCache_;
    // Until the screen surface exists the code is unknown, and nothing is cached.
    int code = GetLayoutIdCached();
    String folder = Joined(GetExeDirectory(), UiFolderName(code));
    // Code 0 is not cached, so the folder is worked out again on the next call.
    if (code != 0)
        uiFolderCache_ = folder;
    return folder;
}

String GameApp::GetImageFolder()
{
    Surface* screen = GetScreenSurface();
    // Without a screen, the width and height passed on are both 0.
    int width = screen ? screen->GetWidth() : 0, height = screen ? screen->GetHeight() : 0;
    return Joined(GetExeDirectory(), ImageFolderName(width, height));
}

String GameApp::GetImageUiFolder()
{
    return Joined(GetImageFolder(), "ui\\");
}

String GameApp::GetSoundFolder()
{
    return Joined(GetExeDirectory(), "Sounds\\");
}

String GameApp::GetLevelsFolder()
{
    return Joined(GetExeDirectory(), "z_levels\\");
}

String GameApp::GetSaveDirectory()
{
    return ResolveSaveDirectory("software\\Morvalent\\Kelo", "SaveDir");
}

int GameApp::GetRotationFallback()
{
    ProfileStore* profiles = GetProfiles();
    // Without a profile store the fallback is 1.
    return profiles ? profiles->autoOrientation : 1;
}

LoadResult GameApp::LoadStyles()
{
    // The old sheet is deleted first, so after a failed load styleSheet_ holds the failed sheet,
    // or null if allocation failed.
    DeleteAndNull(styleSheet_);
    String path = Joined(GetUiFolder(), "styles.txt");
    styleSheet_ = new (std::nothrow) FontManager(this);
    if (!styleSheet_)
        return LoadResult::Failed(path.CStr(), "no memory left");
    // This only reads the styles; LoadLanguage later builds their fonts.
    return styleSheet_->Load(path.CStr());
}

LoadResult GameApp::LoadLanguage()
{
    String list = Joined(GetExeDirectory(), "Languages\\kelo.csv");
    LoadResult why = CreateLanguageTable(list.CStr());
    if (why.failed())
        return why;
    // CreateLanguageTable succeeded, and the table it made is used from here on.
    StringTable* table = GetLanguageTable();
    // A table without a language (empty, or junk) is its own damage, never global.opt's.
    if (table->GetLanguageCount() < 1)
        return table->Refused("damaged: it holds no language");
    ProfileStore* profiles = GetProfiles();
    if (profiles) {
        // Taken as the first, and said when it is the first word of global.opt read so.
        if (profiles->language < 0 || profiles->language >= table->GetLanguageCount()) {
            if (profiles->NoteTolerated("the language", "the language %d is not in the table, taken as 0",
                                        profiles->language))
                ReportToleratedWord(OptionsRecord::FilePath(this).CStr(), profiles->ToleratedWord(),
                                    profiles->ToleratedDetail());
            // The bad index is replaced in the profile itself, so the table and the profile agree
            // on language 0.
            profiles->language = 0;
        }
        // The result is ignored. A first select that fails leaves the table without texts, and the
        // start-menu check below then refuses the table; without a profile store no language is
        // selected, and the check refuses it as well.
        table->SelectLanguage(profiles->language);
    }
    // A table that lacks a word of the start menu (it has no rows, or rows not the game's) would
    // leave the menu wordless: it is damaged.
    for (const char* key : kMenuTextKeys) {
        String text;
        if (table->Lookup(text, key).IsEmpty())
            return table->Refused("damaged: it gives no text for the start menu");
    }

    String styles = Joined(GetUiFolder(), "styles.txt");
    // LoadStyles must have succeeded first, or the fonts cannot be built.
    if (!styleSheet_)
        return LoadResult::Failed(styles.CStr(), "not loaded");
    why = styleSheet_->BuildFonts();
    if (why.failed())
        return why;
    FontEntry* small = styleSheet_->GetFontEntry(0);
    // Font entry 0 is the small font and entry 1 the main one.
    FontEntry* main = styleSheet_->GetFontEntry(1);
    smallFont_ = small ? small->font : nullptr;
    mainFont_ = main ? main->font : nullptr;
    // All three must exist, or the menu would draw without a font.
    if (!styleSheet_->GetDefaultFont() || !mainFont_ || !smallFont_)
        return LoadResult::Failed(styles.CStr(), "its small and main fonts cannot be loaded");
    styleSheet_->ResolveStyleFonts();

    Surface* screen = GetScreenSurface();
    // Screens shorter than 480 pixels narrow the spaces of both fonts.
    if (screen && screen->GetHeight() < 480) {
        mainFont_->SetSpaceWidth(3);
        smallFont_->SetSpaceWidth(3);
        // The small font's inverted exclamation mark takes the plain one's place and width.
        int lead = 0, width = 0, trail = 0;
        smallFont_->GetGlyph(33, &lead, &width, &trail);
        smallFont_->SetGlyph(161, lead, width, trail);
    } else {
        // Taller screens change only the main font's space width.
        mainFont_->SetSpaceWidth(8);
    }
    return LoadResult();
}

LoadResult GameApp::LoadExitButton()
{
    // The pending and exit images of any earlier call are freed first, so the loader can run
    // again.
    for (Surface*& image : pendingExit_)
        DeleteAndNull(image);
    DeleteAndNull(exitNormal_);
    DeleteAndNull(exitPressed_);
    String folder = GetImageUiFolder();
    static const char* const names[2] = {"exit_0", "exit_1"};
    for (int i = 0; i < 2; ++i) {
        String path = Joined(folder, names[i]);
        // Each slot is filled before its load. An image that fails stays in pendingExit_ and is
        // freed by the next call or by the destructor.
        pendingExit_[i] = CreateImage();
        if (!pendingExit_[i])
            return LoadResult::Failed(path.CStr(), "no memory left");
        LoadResult why = LoadImage(this, path.CStr(), pendingExit_[i]).why;
        if (why.failed())
            return why;
    }
    return LoadResult();
}

LoadResult GameApp::LoadSpriteScripts()
{
    static const char* const scripts[3] = {"ui\\sprites.txt", "ui\\sprite_atlases.txt", "ui\\game_sprites.txt"};
    // The scripts load in the listed order, and the first failure ends the loading and is
    // returned.
    for (const char* script : scripts) {
        String path = Joined(GetExeDirectory(), script);
        LoadResult why = LoadSpriteScript(this, path.CStr());
        if (why.failed())
            return why;
    }
    return LoadResult();
}

bool GameApp::CreateParticleManager()
{
    // Any earlier manager is replaced. The new one is given renderer_, so Init must have built it
    // first.
    DeleteAndNull(particleManager_);
    particleManager_ = new (std::nothrow) ParticleManager(this, renderer_, kParticleGrowStep);
    return particleManager_ != nullptr;
}

LoadResult GameApp::LoadMusic()
{
    String path = Joined(GetSoundFolder(), "Music\\kelo.s3m");
    SoundManagerBase* sound = GetSoundManager();
    if (!sound)
        return LoadResult::Failed(path.CStr(), "no sound service");
    return sound->LoadMusic(path.CStr()).why;
}

LoadResult GameApp::RequireSprite(ResourceEntry*& slot, const char* name)
{
    // The slot is nulled first, so it never keeps an earlier set when this call fails.
    slot = nullptr;
    // Without a sprite list the result is ok and the slot stays null.
    if (!spriteList_)
        return LoadResult();
    LoadedValue<ResourceEntry*> found = spriteList_->Require(name);
    // A found set's own load result is used; otherwise the reason Require gave.
    LoadResult why = found.value ? found.value->Load() : found.why;
    // A set that did not load holds no reference, so the slot must not claim one.
    if (found.value && why.ok())
        slot = found.value;
    return why;
}

bool GameApp::AcquireSprite(ResourceEntry*& slot, const char* name)
{
    LoadResult why = RequireSprite(slot, name);
    if (why.failed()) {
        // Outside screen making the failure is said at once. While a screen is being made, only
        // the first failure is kept in spriteFailure_.
        if (!makingScreen_)
            TellOnce(kLostSpriteSet, why);
        else if (spriteFailure_.ok())
            spriteFailure_ = why;
    }
    // The result is whether a set was obtained, not whether a failure was reported.
    return slot != nullptr;
}

void GameApp::ReleaseSprite(ResourceEntry*& slot)
{
    // A null slot is accepted, and the slot is nulled either way.
    if (slot)
        slot->Release();
    slot = nullptr;
}

void GameApp::DestroyScreens()
{
    // Every screen slot is detached and deleted in turn.
    for (Widget*& screen : screens_)
        DetachAndDeleteWidget(screen);
}
