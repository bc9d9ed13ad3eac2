#pragma once
// The machine description of this run's block in the game log, written
// again once more of the machine is known: the drawing device, and with it
// the video adapter, exists only after the log was opened. Earlier runs and
// every row stay as they were; nothing happens before the log is open.
void UpdateLogRunBlock();
