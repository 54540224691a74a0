#include "qxZef/ZefMain.h"

int main(int argc, char** argv) {
    return qv::zefMain(argc, argv);
}
