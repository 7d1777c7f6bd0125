#pragma once
// The game's application: the engine's Application with the game's folders, packs, options record
// (the profile store), language and fonts, sprite lists, sound bank and built-in tables, and the
// slots of the screens it switches between.
#include <cstdint>
#include <functional>

#include "engine/core/application.h"
#include "engine/core/fixed.h"
#include "game/app/game_box_texts.h"
#include "game/app/layout_registry.h"
#include "game/app/player_record.h"
#include "game/app/save_matching.h"
#include "game/app/saved_screens.h"
#include "game/app/screen_ids.h"
#include "game/app/screen_transition.h"
#include "game/play/level_keep.h"
#include "game/tables/layout_table.h"
#include "game/tables/level_tables.h"

class BoardScreen;
class DialogWidget;
class Font;
class GameScreen;
class GameDialog;
class Stream;
class FontManager;
class ParticleManager;
class ProfileStore;
class ResourceEntry;
class ResourceList;
class SaveFileHolder;
class SoundBank;
class Surface;
class TrigTable;

constexpr int kStageOffsetCount = 21;

class GameApp : public Application {
public:
    GameApp();
    ~GameApp() override;

    bool Init(int width, int height) override;
    bool ApplyLayout(int width, int height) override;
    LoadResult LoadExitButton() override;
    FontManager* GetFontManager() override { return styleSheet_; }
    ResourceList* GetSpriteList() override { return spriteList_; }
    OptionsRecord* CreateOptionsRecord() override;
    LoadResult LoadLanguage() override;
    LoadResult LoadStyles() override;
    String GetImageFolder() override;
    String GetSoundFolder() override;
    String GetSaveDirectory() override;
    String GetCommonPackName() override;
    String GetScreenPackName() override;
    String GetUiFolder() override;
    int GetRotationFallback() override;
    int GetLayoutId(int width, int height) override;
    Font* GetDebugFont() override { return smallFont_; }
    // The volume keys' change shows at once on the tuners of a dialog open over the screen.
    void SetSoundVolume(int volume) override;
    void SetMusicVolume(int volume) override;

    String GetLevelsFolder();
    String GetImageUiFolder();

    LoadResult LoadSpriteScripts();
    bool CreateParticleManager();
    LoadResult LoadMusic();
    // Borrow a sprite set by name, counted by reference; release gives it back and nulls the slot.
    // A set the scripts lack, or one whose files fail, is that file's damage: kept for the screen
    // being made to name when it cannot be made, and said once when it goes on without the set.
    bool AcquireSprite(ResourceEntry*& slot, const char* name);
    // As AcquireSprite, saying nothing: why it failed is the caller's to pass on (a dialog's widget
    // hands it to the screen, which says the dialog cannot open). Ok with no set where no sprite
    // script filled the list.
    LoadResult RequireSprite(ResourceEntry*& slot, const char* name);
    void ReleaseSprite(ResourceEntry*& slot);
    void DestroyScreens();

    bool HasSoundService() const { return GetSoundManager() != nullptr; }
    ProfileStore* GetProfiles() const;
    SoundBank* GetSoundBank() const { return soundBank_; }
    const LayoutTable& GetLayoutTable() const { return layoutTable_; }
    // One integer entry of the game's layout table; 0 without a game application (a widget not
    // yet placed under one).
    static int LayoutInt(const Application* app, int index);
    TrigTable* GetRenderer() const { return renderer_; }
    const LevelTables& GetLevelTables() const { return levelTables_; }
    Font* GetMainFont() const { return mainFont_; }
    Font* GetSmallFont() const { return smallFont_; }
    ParticleManager* GetParticleManager() const { return particleManager_; }
    Widget* GetScreen(int slot) const { return slot >= 0 && slot < kScreenSlotCount ? screens_[slot] : nullptr; }
    int8_t GetStageOffset(int i) const { return i >= 0 && i < kStageOffsetCount ? stageOffsets_[i] : 0; }
    Surface* GetPendingExitImage(int which) const { return which == 0 || which == 1 ? pendingExit_[which] : nullptr; }
    // The application's random source: 0 below 2, else the C library's rand() modulo n.
    static int Random(int n);
    // The names of the ball sprite sets of colours 0..5; null for any other colour.
    static const char* GetBallName(int colour);
    // The board's view of the running level, null outside one (help scenes, completion screens).
    BoardScreen* GetBoardScreen() const { return boardScreen_; }
    void SetBoardScreen(BoardScreen* screen) { boardScreen_ = screen; }
    // What the last level laid out read from its files, while a board may lay it out again.
    LevelKeep& GetLevelKeep() { return levelKeep_; }

    // Screens: the factory step, the per-frame passes and input while screens fade.
    // The screen class of a slot, made but not set up; null while the class is not built.
    virtual GameScreen* NewScreen(int slot);
    // Destroys the screens, makes the slot's screen and sets it up; a screen whose set-up fails
    // is deleted and its slot nulled. Why it could not be built: the first file of its own that
    // failed, else the screen named as unmade.
    LoadResult ShowScreen(int slot);
    // Whether the last ShowScreen found no screen class for its slot.
    bool WasScreenUnmade() const { return screenUnmade_; }
    // While a screen or its level is being made, what fails is kept for its failure message.
    bool IsMakingScreen() const { return makingScreen_; }
    // The first screen; without one the start menu shows at once.
    bool ShowLoader();
    // The start menu over the whole display; without one the program ends with status 1.
    bool ShowStartMenu();
    // The gameplay screen over the whole display; with startLevel it lays out the player's
    // current level, and a screen whose set-up or level fails is deleted again. Why the screen or
    // the level could not be made: the level's file that failed, named as its pack names it.
    LoadResult ShowGameplay(bool startLevel);
    // The instructions from the start menu, the same before a stage (its OK starts the stage),
    // and the credits; the two helps share the help slot.
    LoadResult ShowHelp();
    LoadResult ShowHelpBeforePlay();
    LoadResult ShowAbout();
    // With the fade flag the current screen parks the event and fades out first; a screen that
    // already fades drops it.
    bool SendEvent(Widget* target, int code, const char* name, int param, bool fade = false) override;
    bool OnEvent(Widget* sender, int code, const char* name, int param) override;
    GameScreen* GetGameplayScreen() const;
    GameScreen* GetStageCompleteScreen() const;
    GameScreen* GetStartMenu() const;
    // The open name entry dialog of the start menu, or null.
    GameDialog* GetNameEntry() const;
    void Update() override;
    void Draw() override;
    bool OnPointer(int x, int y, int kind) override;
    void OnSuspend() override;
    int MapKey(int virtualKey) override;
    bool SetScreenRotation(int rotation) override;
    void OnRotationChanged(int rotation) override;
    bool OnChar(int character) override;
    // While the name entry is open.
    bool TakesDigits() override;
    int GetVolumePreviewCountdown() const { return volumePreviewCountdown_; }
    // The current screen neither fades in nor out.
    bool IsScreenAtRest() override;

    // Screen transitions.
    ScreenTransition& GetTransition() { return transition_; }
    Surface* GetQuakeImage(int i) const { return i >= 0 && i < 4 ? quakeImages_[i] : nullptr; }
    FixedVec2& QuakePosition(int i) { return quakePositions_[i & 3]; }
    FixedVec2& QuakeSpeed(int i) { return quakeSpeeds_[i & 3]; }
    // The next value of the jitter table, wrapping after its last.
    int8_t NextJitter();
    // Cuts the current picture into the four quake pieces at their layout offsets.
    LoadResult CaptureQuakePieces();
    // A file that failed after start-up, said with what it was for (the player sees it in the
    // window too). BackToMenu: the screen or level the player was on the way to needs it, so the
    // player is left on the menu, and the progress is saved; said each time, as it answers the
    // player's own step. TellOnce: a picture that only decorates a screen that goes on without it,
    // said once a run.
    void BackToMenu(const BoxText& what, const LoadResult& why);
    void TellOnce(const BoxText& what, const LoadResult& why);
    LayoutRegistry& GetLayoutRegistry() { return layoutRegistry_; }
    // Sets the dialog's sound tuners and mute box from the profile store.
    void FillSoundWidgets(DialogWidget* dialog);

    // Resume saves and the players whose ids key them.
    // A damaged global.opt may hold any id: one without a key that fits keys no record (-1).
    static int ResumeKey(int playerId, int mode) { return ResumeKeyOf(playerId, mode); }
    bool SaveResumeState() override;
    // Writes the record of the screen in front under the current player's key of its mode; where the
    // key still holds a record that needs a copy, the copy is kept first, or nothing is written.
    bool WriteResumeRecord(int mode);
    // Every record of the store judged against the players as they stand now. Used, a store that
    // cannot be read is set aside as its use does it; a look (the start's) changes nothing.
    SavesJudged JudgeTheSaves(bool inUse = true);
    bool ResumeGame(int mode);
    // What Continue in the mode came to: no record to restore, a screen restored, a failure said
    // (the player stays on the menu), or a record that could not be given to its player taken out,
    // its store copied aside first, so the mode goes on from the player's progress.
    enum class Continued { kNothing, kScreen, kFailed, kLetGo };
    Continued ContinueMode(int mode);
    // After Continue found no record to restore: where the profile leads (FollowingTheProfile), for
    // the gauntlet once its record was let go. False where nothing goes on.
    bool GoOnFromProfile(int mode, bool letGo);
    bool ShowAndSave(int slot, const BoxText& what);
    bool RestoreScreen(Stream* stream);
    // Whether Continue is offered for the mode: a record under the player's key that Continue either
    // brings back or says what became of; only the won adventure's last temple left behind is not.
    bool HasResumeSave(int mode);
    // Once global.opt and saveresume.dat are both read, at the start, and whenever another player is
    // put in use (then of that player's records only): the records that do not fit their players and
    // the keys that hold two are said, changing no file; the records under no player's key are found,
    // to be said once and taken out (LetGoOfUnowned) once the menu stands.
    void MatchSavesToPlayers(bool atStart);
    void LetGoOfUnowned();
    // The players dialog closed: a player put in use is judged as the start judges one.
    void JudgePlayerInUse();
    // The adventure stands past its first stage in the profile, but the store (there, and so not
    // one never written) holds no record of it that can be played back: the store or the record
    // was damaged, or a program killed between two saves left an old one. Continue then goes on
    // where the profile leads. A won adventure whose statistics never came lacks them, store or none.
    bool AdventureLacksItsRecord();
    // The current player's adventure stage; 0 without a player.
    int CurrentAdventureStage();
    // True while a screen that a resume record can hold exists.
    bool ShowsResumableScreen() const;
    // What the Continue question shows of the mode's record: the level Continue plays (a board's
    // own where it is further on than its profile), the running score of a board it plays, or that
    // the record is held. False without a record.
    struct ResumeInfo {
        bool held = false;
        int32_t level = 0;
        int32_t running = 0;
        // The screen the record brings back (its first word), and whether it can be read at all:
        // where the question has no place to show, it says what Continue brings instead.
        int32_t screen = 0;
        bool readable = true;
    };
    bool ReadResumeInfo(int mode, ResumeInfo& info);
    // Takes the mode's record out by TakeOut; false where it stays (it goes once its box is seen).
    bool DeleteResumeRecord(int mode, LettingGo step = LettingGo::kSave);
    void DeleteResumeSave();
    void ResetCurrentGame(int mode, int gauntletSubMode);
    // The profile store's, with an id that no saved game uses, so a new player never inherits or
    // overwrites one.
    int AddPlayer();
    void DeletePlayer(int index);

protected:
    // kOtherSize: a board played at a screen size it cannot be carried from to this one.
    enum class Restored { kScreen, kNoScreen, kNotMade, kUnreadable, kOtherSize };
    struct Restoration {
        Restored how;
        // Why, for kNotMade: the file of the packs the screen or its level needs.
        LoadResult why;
        // The board's stage (or gauntlet level), for kOtherSize.
        int32_t stage = 0;
    };
    // kNotMade when the screen could not be made (a file it or the saved level needs could not
    // be loaded: the record is whole), kUnreadable when the record itself is at fault. A stream that
    // is a whole record is read toItsEnd: bytes its screen leaves over are a fault of the record.
    Restoration RestoreFrom(Stream* stream, bool toItsEnd);
    // A board its profile has passed: the door's screen still due, else the profile's stage afresh.
    Restoration RestoreLeftBehind();
    // A gauntlet's board its profile's map cannot read, read on each other map in turn.
    Restoration RestoreOnItsOwnMap(PackMemoryFile& stream, const PlayerRecord& found, const Restoration& onProfilesMap);
    // The player in use, or null without one (or with an id no record can be keyed by).
    PlayerRecord* PlayerInUse();
    // The player as the judgement of the saves sees them.
    JudgedPlayer JudgedPlayerOf(const PlayerRecord& player);
    // The one way a record leaves the store: a copy of the store first where its standing (as judged
    // now, or as given) needs one, or the one already kept for it; the player told of what becomes of
    // it, and the record taken out once that box is seen. False where it stays.
    bool TakeOut(int32_t key, LettingGo step, RecordStanding as = RecordStanding::kNone,
                 const char* alreadyKept = "");
    // A record said to be taken out whose box is not seen yet: gone to the judgement, not yet to the file.
    bool IsTakingOut(int32_t key) const;
    int BeginTakingOut(const int32_t* keys, int count);
    static void FinishTakingOut(void* context, int token);
    void FinishTakingOut(int token);
    // The copies kept before a record is played at another stage than its profile's.
    struct Copies {
        char store[MAX_PATH] = "";
        char options[MAX_PATH] = "";
    };
    // What the removal of records says, given the copies kept (none, with why) and what follows its box.
    using RemovalSaid = std::function<void(const Copies& kept, const char* why, const AfterBox& after)>;
    // The one way records leave the store (TakeOut's and the unowned records' alike).
    bool Remove(const int32_t* keys, int count, bool needsCopy, const char* alreadyKept, const RemovalSaid& tell);
    // Copies of saveresume.dat and, withOptions, global.opt as they are, made in silence; false, said,
    // where one cannot be made.
    bool KeepCopiesFor(int32_t key, Copies& kept, bool withOptions = true);
    // A board of the key played at a screen size it cannot be carried from: the store kept in a
    // copy (the one already kept, when given) and the board taken out of it, the player told, and
    // the board's stage begun afresh at this size. False, said, where it stays as it is.
    bool BeginAtThisSize(int32_t key, int32_t stage, const Copies& alreadyKept);
    // As it stands in the profile, or as given (the profile as it was before a record moved it).
    void SayLetGoOf(int32_t key, LettingGo step, const SavesJudged& judged, const Copies& kept, const char* why,
                    const PlayerRecord* as = nullptr, const Judgement* judgement = nullptr,
                    const AfterBox& after = AfterBox());
    // A store beside no global.opt whose every record lies under id 0's keys: a first run stopped
    // before its first close.
    bool IsFirstRunStore(const SavesJudged& judged) const;

    Widget* screens_[kScreenSlotCount] = {};
    Font* mainFont_ = nullptr;
    Font* smallFont_ = nullptr;
    SaveFileHolder* resumeStore_ = nullptr;
    // The records under no player's key the start found, said and taken out once the menu stands.
    UnownedSaves unowned_;
    // The records said to be taken out, by the box that says so.
    struct TakingOut {
        int32_t key;
        int token;
    };
    TakingOut takingOut_[kMaxRecords] = {};
    int takingOutCount_ = 0;
    int takeOutTokens_ = 0;
    // The start found a first run's saves: its first player takes the id that keys them.
    bool firstRunSaves_ = false;
    // The keys whose record this run wrote or played on: the game's own, which its next save replaces
    // in silence however far play has moved the profile since (a gauntlet's survival rises levels on
    // one board, a door is played again from the map).
    int32_t ownKeys_[kMaxRecords] = {};
    int ownKeyCount_ = 0;
    bool IsOwnKey(int32_t key) const;
    void MarkOwnKey(int32_t key);
    // The game's own record of this run, judged against a profile play has moved since: replaced as it is.
    bool MovedSinceWritten(int32_t key, RecordStanding standing) const;
    // The player whose records were last judged: another put in use is judged again.
    int judgedPlayer_ = -1;
    int32_t judgedPlayerId_ = -1;
    SoundBank* soundBank_ = nullptr;
    LayoutTable layoutTable_;
    TrigTable* renderer_ = nullptr;
    int32_t volumePreviewCountdown_ = 0;
    FontManager* styleSheet_ = nullptr;
    ResourceList* spriteList_ = nullptr;
    ParticleManager* particleManager_ = nullptr;
    LevelTables levelTables_;
    Surface* quakeImages_[4] = {};
    FixedVec2 quakePositions_[4];
    FixedVec2 quakeSpeeds_[4];
    int8_t stageOffsets_[kStageOffsetCount] = {};
    Surface* pendingExit_[2] = {};
    String uiFolderCache_;
    BoardScreen* boardScreen_ = nullptr;
    bool screenUnmade_ = false;
    // While a screen or its level is made: the first set it asked for and could not have.
    bool makingScreen_ = false;
    // The start menu stood once this run: the start is over.
    bool menuShown_ = false;
    LoadResult spriteFailure_;
    // Which help the help slot makes: the one before a stage or the one from the menu.
    bool helpBeforePlay_ = false;
    LayoutRegistry layoutRegistry_{this};
    ScreenTransition transition_;
    LevelKeep levelKeep_{this};

private:
    // The tests' own way to the store.
    friend struct ResumeStoreSeam;
    // The resume key of the player's record of the mode, or -1 without a player.
    int CurrentResumeKey(int mode);
    // The last child that is a script root: the screen that fades and parks events.
    GameScreen* CurrentScreen() const;
    bool OnButton(const char* name, int param);
    void SetSoundVolumeFromTuner(int value);
    void SetMusicVolumeFromTuner(int value);
    // Sets the tuner of that name, wherever one is open, to the volume.
    void ShowOnTuner(const char* tuner, int volume);
    void SetMute(bool mute);
    // The existing screen a resume record would hold and its id; null when none may be saved.
    GameScreen* FindScreenToSave(int& id, int& mode);
    void ReadAheadOfLevel(const GameScreen& screen);
};

// The compiler's date ("Mmm dd yyyy") as yyyy-mm-dd, or as given when it has another shape.
String BuildDateText(const char* compilerDate);
// The two parts of a path joined.
String Joined(const String& a, const char* b);
