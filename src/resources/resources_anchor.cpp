// Anchors the compiled-in texts library.
