/* A client program of the installed zevutil: built against the installed header and
 * library only (pkg-config or find_package), run against a virtual adapter. */
#include <stdio.h>

#include <zevutil.h>

int main(void) {
  ZEV_STATUS status = ZEVLibInit();
  printf("ZEVLibInit %d\n", (int)status);
  if (status != ZEV_SUCCESS) return 1;
  uint32_t size = 0;
  status = ZEVCalcEepromSize(&size);
  printf("ZEVCalcEepromSize %d %u\n", (int)status, (unsigned)size);
  uint32_t resolution[3] = {0, 0, 0};
  status = ZEVPreferedResolution(resolution);
  printf("ZEVPreferedResolution %d %ux%u@%u\n", (int)status, (unsigned)resolution[1], (unsigned)resolution[0],
         (unsigned)resolution[2]);
  printf("ZEVLibDeInit %d\n", (int)ZEVLibDeInit());
  return 0;
}
