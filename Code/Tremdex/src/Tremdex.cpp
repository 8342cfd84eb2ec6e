// The Tremdex module class and its load-time declaration live here.
