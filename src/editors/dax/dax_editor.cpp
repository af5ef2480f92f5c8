// The Dax family's editor (TFormDax) and its pages, on the editor kit of
// editors/common, reusing the rows it shares with the Halk pages with the
// Dax traits. Its pages are not written yet; this unit gives the library
// its place between the kit and the shell.
