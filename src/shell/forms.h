#pragma once

// Creates the six windows in their fixed order and sets their global
// references (fstart, fpicture, ...: each declared by its window's header
// and defined in its module); only the launcher is shown later, by the
// caller.
void CreateForms();
// Deletes them again in reverse order (for tests that build the set anew).
void DestroyForms();
