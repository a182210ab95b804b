// The main of the layer checks (cmake/layer_checks.cmake): only their link matters.
int main() {
    return 0;
}
