#pragma once
// The game's one manager: the screen controller of the whole game, the
// keeper of the player profiles and the current player's settings, and the
// owner of the timer on which the scripts' global delayed calls run.
//
// Files, below the engine's data folder:
//   data\users.xml          <Players Generation="12">
//                               <Profiles CurrentPlayer="Anna">
//                                   <Player Name="Anna"/>
//                               </Profiles>
//                               <Checksum Value="..."/>
//                           </Players>
//   data\<name>_state.xml   <GameState Generation="12">
//                               <Data> game state ... <Preferences>...</Preferences></Data>
//                               <Checksum Value="..."/>
//                           </GameState>
// Each checksum covers the element before it as the XML writer writes it.
// "Generation" counts the saves (0 when missing, as in older files); a
// state file whose progress and settings a save did not change keeps its
// own, so that the counters tell how far a player's saves in two folders go.
// A save that cannot reach a state file goes to a side file beside it,
//   data\<name>_state.xml.new-1   <GameState Generation="14" Continues="12">
// whose "Continues" names the save of the state file its progress grew
// from (none when that file could not be read): it takes the state file's
// place only over that very save, or over a state file that is missing,
// damaged or without progress. Both attributes lie outside the checksum.
// A damaged file is renamed beside itself ("users.xml.corrupt-1"), never
// deleted or written over; a link is never renamed or replaced. A file made
// to stand for another (a side file, a file written after the old one was
// set aside) is as private as that one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Norvane/AppKit/ScreenController.h"
#include "Norvane/Core/DataFolder.h"
#include "Norvane/Core/Timer/Timer.h"
#include "Norvane/Core/XML/XMLDocument.h"
#include "Norvane/Saving/Player.h"
#include "host/FileSystem.h"

class CGameManager : public Norvane::CScreenController
{
public:
    typedef Norvane::XMLDocument::XMLElement XMLElement;

    // The game's manager; the first call makes it, and it lives until the
    // program ends.
    static CGameManager& Instance();
    // The game's manager once Instance made it; null before.
    static CGameManager* InstanceIfMade();

    // Sets the script global "GM" to this manager, then runs
    // "data/Scripts/GameInit.lua". The game uses Instance(); a manager of
    // its own is for tests.
    CGameManager();
    // When "GM" still names this manager: names the game's manager again, or
    // clears it when this is the game's manager or there is none.
    ~CGameManager() override;

    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    // The list file: the engine's data folder followed by relativePath. The
    // players' state files go to the data folder's "data\" folder.
    void SetUsersFile(const std::string& relativePath);
    const std::string& GetUsersFile() const { return m_usersFile; }

    Norvane::Timer& GetTimer() { return m_timer; }

    // Reads the list and every listed player's files, each at most
    // host::kUserFileBound bytes (a larger one counts as damaged).
    // - A damaged list is set aside; a list that is there but cannot be read
    //   is left in its place; a missing one may have been lost in a crash.
    //   In each case the players whose state files are sound or out of reach
    //   are found again by their files' names (a side file names its player
    //   too), with none current; a list left in its place (or that could not
    //   be set aside) is not saved over this run, any other is written at
    //   once when players were found.
    // - A player's side files ("Anna_state.xml.new-1") that continue the
    //   state file (see above) compete with it: the newest by the save
    //   counter is read, older ones are set aside with a row (a link never:
    //   the next save writes through it). A side file holding the state
    //   file's own progress is removed. One that does not continue a state
    //   file holding progress is kept beside it with a row naming both. A
    //   damaged state file is set aside; a player with nothing sound is
    //   dropped, one whose state file is missing with a Warning row.
    // - A sound state file in the players' folder that the list lacks (one
    //   copied in from another save folder, say) is read as a player, listed
    //   after those the list names, with a Warning row; the list is written
    //   at once.
    // - A player whose state file is there but cannot be read stays listed;
    //   that file is never written. Progress made meanwhile goes to a side
    //   file beside it.
    // Without a current player afterwards the default settings apply.
    // Always true.
    bool LoadPlayers();
    // Writes every state file, then the list. A state file that cannot be
    // read or written gets the player's changed progress in a side file
    // beside it. False when any progress or the list could not be kept
    // (each with its Error row) or the list is kept from saving.
    bool SavePlayers();

    // An empty name, or one no player has exactly, leaves no current player
    // (settings stay as they are); otherwise the player's settings are
    // applied. Always false.
    bool SetCurrPlayer(const std::string& name, bool quiet);
    // Refuses an empty name, one equal to a player's name ignoring letter
    // case, one holding a control character, and any while the list is not
    // saved this run (each with a row). A state file and side files left
    // under the new player's name are set aside; one there that cannot be
    // read refuses the name, and so does a link there. The list and the new
    // player's state file are written at once; when either cannot be, the
    // player is not made (false, with an Error row naming it), nothing of it
    // stays on disk and the files set aside are put back.
    bool AddPlayer(const std::string& name);
    // Removes the player with exactly this name and saves the list at once;
    // then deletes its state file, side files and their set-aside copies
    // (links themselves). When the list cannot be saved, the player stays
    // listed (and current when it was) with its files: false, with an
    // Error row naming it.
    bool DeletePlayer(const std::string& name);

    // The first player whose name equals name ignoring ASCII letter case.
    Norvane::SPlayer* GetPlayer(const std::string& name) const;
    Norvane::SPlayer* GetCurrPlayer() const { return m_currentPlayer; }
    Norvane::SPlayer* GetLastPlayer() const { return m_players.empty() ? nullptr : m_players.back(); }
    int GetProfilesCount() const { return static_cast<int>(m_players.size()); }
    const std::vector<Norvane::SPlayer*>& GetPlayers() const { return m_players; }

    // The current player's settings; without a current player the defaults
    // (0.5, 0.5, true, true). The setters change the audio manager or the
    // application, and the current player when there is one. A volume that
    // is no finite number is refused with a Warning row.
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    float GetSoundVolume() const;
    void SetSoundVolume(float volume);
    bool GetFullScreen() const;
    void SetFullScreen(bool fullScreen);
    bool GetShowCustomCursor() const;
    void SetShowCustomCursor(bool show);

    void SetExiting(bool exiting) { m_exiting = exiting; }
    bool IsExiting() const { return m_exiting; }

    // Outcome of the last LoadPlayers: empty, "profiles list corrupted" or
    // "profile corrupted:" followed by a player's name.
    std::string last_players_load_result_;

    // The sum over the element's plain text (XMLElement::GetString with no
    // indent): each byte added as a signed 8-bit value, 256 taken off
    // whenever the sum goes above 256; -1 for no element.
    static std::int32_t ComputeChecksum(const XMLElement* element);
    static std::int32_t ComputeChecksum(const std::string& text);
    // True when the document counts as damaged: a parse error other than a
    // file that cannot be opened, or a stored checksum (the root's first
    // "Checksum" child with a "Value"; -1 without one) that is not a plain
    // decimal integer or differs from the checksum of the root's last child
    // named elementName.
    static bool VerifyChecksum(const Norvane::XMLDocument& document, const std::string& elementName);
    // The root's last child of that name, or null: the element that is both
    // checked and loaded.
    static XMLElement* LastChildNamed(const XMLElement& parent, const std::string& name);

    // The state file's name for a player name: letters, digits, space, "_"
    // and "-" kept, every other byte written as "%XX"; a long name is cut
    // and ends in "~" and a hash of the whole name, so the file name fits.
    static std::string StateFileName(const std::string& playerName);
    std::string StateFilePath(const std::string& playerName) const;
    // The player name a state file of that name was made for; empty when
    // StateFileName cannot have made it (a cut long name, say).
    static std::string PlayerNameOfStateFile(const std::string& fileName);
    // The players' sound state files below a data folder (one the save
    // folder choice names, the Windows way), each with its save counter, as
    // LoadPlayers would read them; nothing is written or set aside.
    static std::vector<KeptSave> SavesKeptIn(const std::string& dataFolder);

private:
    struct Unstarted {};
    explicit CGameManager(Unstarted);
    void Start();

    void LoadProfiles(const XMLElement& profiles);
    // Side files by the lower-case name of the state file they stand beside.
    typedef std::unordered_map<std::string, std::vector<std::string>> SideFileIndex;
    // After the list was found damaged, unreadable or missing: lists the
    // players whose state files in the players' folder are sound or out of
    // reach, with a row (none when quietWhenNone and nobody is found).
    // True when anybody was found.
    bool FindPlayersAgain(bool quietWhenNone);
    // After the list was read: lists the players whose sound state files
    // in the players' folder the list lacks, after the listed ones, each
    // with a row. True when anybody was found.
    bool FindUnlistedPlayers();
    enum class StateRead { Loaded, Missing, Unreadable, Damaged };
    // problem, when given, says what kept an unreadable file out of reach.
    static StateRead ReadStateFile(const std::string& path, Norvane::XMLDocument& state,
                                   host::ReadProblem* problem = nullptr);
    // What was read of a player: the chosen file's root (null when none is
    // sound), the side file it came from, the state file's save its
    // progress continues, and whether the state file must not be written
    // (out of reach, or damaged and still there).
    struct PlayerFiles {
        std::shared_ptr<XMLElement> root;
        std::string sideFile;
        std::optional<std::int64_t> continues;
        bool stateFileHeld = false;
        // What kept an unreadable state file out of reach.
        host::ReadProblem stateProblem = host::ReadProblem::None;
    };
    // Reads the state file and its side files and chooses whose progress
    // is read (see LoadPlayers); damaged side files are set aside. Answers
    // how the state file itself read.
    StateRead ReadPlayerFiles(const std::string& name, const std::vector<std::string>& sideFiles,
                              bool setDamagedStateFileAside, PlayerFiles& files);
    // The player as read from its files, or null when it is left out (with
    // its rows; a listed one also sets last_players_load_result_).
    Norvane::SPlayer* ReadPlayer(const std::string& name, const SideFileIndex& sideFiles, bool listed);
    Norvane::SPlayer* PlayerOf(const std::string& name, const PlayerFiles& files);
    // Writes the player's state file, or when it is held or the write
    // fails, the changed progress to a side file beside it. False when
    // changed progress, or a player not yet on disk, could not be kept.
    bool SaveState(Norvane::SPlayer* player);
    // Sets aside the files left under a new player's name: the state file
    // and its side files. False (with an Error row) when one cannot be read,
    // is a link or cannot be set aside, with every file where it was;
    // setAside gets the names of all files set aside.
    bool SetAsideFilesOfNewPlayer(const std::string& name, std::vector<std::string>& setAside);
    // Gives the files SetAsideFilesOfNewPlayer set aside their names back,
    // each with a row.
    static void PutBackFilesSetAside(const std::vector<std::string>& setAside);
    // Moves the save counter on: the next file written with changed
    // progress is newer than every one read or written before.
    void NextGeneration();
    // Writes the state document to the player's side file, choosing one
    // first; false (with an Error row) when none could be written.
    bool SaveBeside(Norvane::SPlayer* player, Norvane::XMLDocument& state, const std::string& why);
    // Writes the list alone; false when it is held or cannot be written.
    bool SaveList();
    // Removes (or sets aside) the player's state file, side files and the
    // set-aside copies of those.
    void RemovePlayerFiles(const Norvane::SPlayer& player);
    // Sets the damaged list aside; when it cannot be, keeps the list from
    // being saved over it.
    void SetDamagedListAside();
    Norvane::SPlayer* FindExactly(const std::string& name) const;
    Norvane::SPlayer* NewPlayer(const std::string& name);

    // Every record ever made, so that a player a script still refers to
    // stays valid after leaving the list.
    std::vector<std::unique_ptr<Norvane::SPlayer>> m_records;
    std::vector<Norvane::SPlayer*> m_players;
    // How each listed player's state is saved. With the state file held,
    // saves go to the side file; otherwise the side file (read, or written
    // after a failed write) is removed once the state file is written.
    struct SavePlan {
        bool stateFileHeld = false;
        std::string sideFile;
        // The state file's save the progress grew from; none when it grew
        // from nothing read there.
        std::optional<std::int64_t> continues;
        // Progress and settings as last read or written: a player with
        // nothing changed never needs a side file. Empty while nothing of
        // the player is on disk.
        std::string savedContent;
    };
    std::unordered_map<const Norvane::SPlayer*, SavePlan> m_saves;
    // The highest save counter ("Generation") read or written: every save
    // writes a higher one.
    std::int64_t m_generation = 0;
    // The damaged list is still in its place.
    bool m_listHeld = false;
    Norvane::SPlayer* m_currentPlayer = nullptr;
    std::string m_usersFile;
    std::string m_playersFolder;
    bool m_exiting = false;
    // Made by Instance. Kept, not derived from InstanceIfMade: the game's
    // manager is destroyed from inside the static that holds it.
    bool m_isGameManager = false;
    Norvane::Timer m_timer;
};
