#pragma once
// What the side panel and the server list ask of the camera wall. The wall's part
// of the main window implements it (a MainWindowPart that also derives from
// WallActions); the side panel finds it with TForm_Main::part<WallActions>() and does
// without it while there is none.

namespace vsc::console {

class WallActions {
public:
    virtual ~WallActions() = default;

    // The end of a connect-all run: reload the profile's panel and tour files and
    // start the enabled panels of the page of the first panel row (page 0), or of
    // page S, queued. It ends the busy state (SetBusyState(false)); the server list
    // clears it again once this returns.
    virtual void LoadVideoConfig(int page) = 0;
    // The end of a connect-all run, after LoadVideoConfig: when the first page tab is
    // the active one, mark it as chosen and run the page change (AdvPagerViewChange).
    virtual void FirstPageChosenAfterConnect() = 0;
    // After the panels' caption strips ("cp_...") and toolbars ("tp_...") were shown
    // or hidden: fit every cell's player to its frame ("frame_...").
    virtual void FitAllPlayers() = 0;
};

}  // namespace vsc::console
