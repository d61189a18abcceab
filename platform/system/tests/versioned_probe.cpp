// A program that does nothing but carry a version record.
int main() {
    return 0;
}
