// Registration of the built-in commands into an Evaluator.
#pragma once

namespace halodeck::mel::detail {

class Evaluator;

// print, eval, evalDeferred, size, optionVar, string2MelString, addToRecentCommandQueue
void addCoreCommands(Evaluator& ev);
// window, windowPref, showWindow, layouts, setParent, controls, menus, control, deleteUI
void addUiCommands(Evaluator& ev);
// polyCube, polySphere, polyCone, polyCylinder, polyPlane, polyTorus, ls, select, delete
void addSceneCommands(Evaluator& ev);
// tokenize, clear, match, substitute, gmatch, strcmp, ..., sort, mag, error, warning
void addLibraryCommands(Evaluator& ev);
// confirmDialog, promptDialog
void addDialogCommands(Evaluator& ev);
// fopen, fprint, fgetline, fclose, filetest, sysFile, getenv, internalVar, about, ...
void addFileCommands(Evaluator& ev);
// simClick, simSetValue: a person using a control, its callbacks run
void addControlActions(Evaluator& ev);

}  // namespace halodeck::mel::detail
