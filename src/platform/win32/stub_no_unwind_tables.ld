/* Added to the default linker script of the setup stub and Uninstall.exe:
   their unwind tables (.eh_frame, from the compiler's own library code) are
   dropped. Both are built without exceptions and nothing registers the tables
   (no C runtime start-up), so no one reads them; they took a 1 KB section. */
SECTIONS { /DISCARD/ : { *(.eh_frame) } } INSERT AFTER .text;
