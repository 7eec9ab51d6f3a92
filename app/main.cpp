// Program entry. Start-up proper (window, root object, engine) arrives with the engine core.
int main(int, char**) { return 0; }
