// The module started by the launch benchmark: it only ends.
int main()
{
    return 0;
}
