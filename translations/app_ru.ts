<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BackupsDialog</name>
    <message>
        <source>Backups</source>
        <translation>Резервные копии</translation>
    </message>
    <message>
        <source>Settings saved from the modem before each write, default settings or firmware update, in %1</source>
        <translation>Настройки модема, сохранённые перед каждой записью, записью настроек по умолчанию или обновлением прошивки, в папке %1</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(неизвестен)</translation>
    </message>
    <message>
        <source>&amp;Load into Form</source>
        <translation>&amp;Загрузить в форму</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>За&amp;крыть</translation>
    </message>
</context>
<context>
    <name>BatchDecisionBar</name>
    <message>
        <source>The run %1. Look at its rows: Continue starts the modems not started (none that was done runs again); Stop leaves them as they are.</source>
        <translation>Выполнение %1. Просмотрите строки: «Далее» запускает модемы, которые ещё не начинались (выполненные не повторяются); «Стоп» оставляет их как есть.</translation>
    </message>
</context>
<context>
    <name>BatchRolloutBox</name>
    <message>
        <source>Roll-out</source>
        <translation>Развёртывание</translation>
    </message>
    <message>
        <source>Waves:</source>
        <translation>Волны:</translation>
    </message>
    <message>
        <source>e.g. 1,10,10%,rest; empty: all modems in one wave</source>
        <translation>например 1,10,10%,rest; пусто: все модемы одной волной</translation>
    </message>
    <message>
        <source>Each wave starts only when the one before it finished healthy: counts of modems, shares of them and &quot;rest&quot;</source>
        <translation>Каждая волна начинается лишь после того, как предыдущая закончилась благополучно: числа модемов, их доли и &quot;rest&quot;</translation>
    </message>
    <message>
        <source>Pause after wave:</source>
        <translation>Пауза после волны:</translation>
    </message>
    <message>
        <source>no pause</source>
        <translation>без паузы</translation>
    </message>
    <message>
        <source>The run stops after this wave for approval; Continue goes on with the next</source>
        <translation>Выполнение останавливается после этой волны для одобрения; «Далее» продолжает со следующей</translation>
    </message>
    <message>
        <source>Halt when more than:</source>
        <translation>Остановить, если более:</translation>
    </message>
    <message>
        <source>never</source>
        <translation>никогда</translation>
    </message>
    <message>
        <source>of the changed modems failed, and at least</source>
        <translation>изменённых модемов закончились ошибкой, и не менее</translation>
    </message>
    <message>
        <source>A modem counts once a change was made to it; one that was silent or refused the login took nothing and does not count</source>
        <translation>Модем учитывается, когда в нём что-то изменено; молчавший или отказавший во входе ничего не получил и не учитывается</translation>
    </message>
    <message>
        <source>Come back within:</source>
        <translation>Возврат в течение:</translation>
    </message>
    <message>
        <source>after reset, e.g. 10m; empty: no check</source>
        <translation>после перезапуска, например 10m; пусто: без проверки</translation>
    </message>
    <message>
        <source>After the reset step each modem is waited for on its connection, logged into and checked for what was written; one that does not come back in time fails</source>
        <translation>После шага перезапуска каждый модем ожидается на его подключении, в него выполняется вход и проверяется записанное; не вернувшийся вовремя считается ошибкой</translation>
    </message>
    <message>
        <source>On failure:</source>
        <translation>При ошибке:</translation>
    </message>
    <message>
        <source>leave the modem as it is</source>
        <translation>оставить модем как есть</translation>
    </message>
    <message>
        <source>restore its backup</source>
        <translation>восстановить его копию</translation>
    </message>
    <message>
        <source>A modem whose write or verify went wrong, and that still answers, gets this run&apos;s backup written back and verified; needs the backup step</source>
        <translation>Модему, у которого запись или проверка не удалась и который ещё отвечает, записывается и проверяется резервная копия этого запуска; нужен шаг резервного копирования</translation>
    </message>
    <message>
        <source>Maintenance window:</source>
        <translation>Окно обслуживания:</translation>
    </message>
    <message>
        <source>e.g. 01:00-05:00; empty: any time</source>
        <translation>напр. 01:00-05:00; пусто: всегда</translation>
    </message>
    <message>
        <source>Time &amp;zone:</source>
        <translation>Часовой по&amp;яс:</translation>
    </message>
    <message>
        <source>local time</source>
        <translation>местное время</translation>
    </message>
    <message>
        <source>At its end:</source>
        <translation>По его окончании:</translation>
    </message>
    <message>
        <source>wait for the next one</source>
        <translation>ждать следующего</translation>
    </message>
    <message>
        <source>stop the run</source>
        <translation>остановить выполнение</translation>
    </message>
</context>
<context>
    <name>BatchWindow</name>
    <message>
        <source>Batch</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>optional: .csv or .json, written as each modem finishes</source>
        <translation>необязательно: .csv или .json, обновляется после каждого модема</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Шаги</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Стоп</translation>
    </message>
    <message>
        <source>A batch run is going on. Stop it and close the window?</source>
        <translation>Идёт пакетная обработка. Остановить её и закрыть окно?</translation>
    </message>
    <message>
        <source>Open a job list first.</source>
        <translation>Сначала откройте список заданий.</translation>
    </message>
    <message>
        <source>Nothing was sent to any modem.</source>
        <translation>Ни одному модему ничего не отправлено.</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Job List</source>
        <translation>Открытие списка заданий</translation>
    </message>
    <message>
        <source>Job lists (*.csv);;All files (*)</source>
        <translation>Списки заданий (*.csv);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Velkora settings (*.vcfg)</source>
        <translation>Настройки Velkora (*.vcfg)</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Firmware files (*.vka);;All files (*)</source>
        <translation>Файлы прошивки (*.vka);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Папка резервных копий</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Экспорт отчёта</translation>
    </message>
    <message>
        <source>CSV report (*.csv)</source>
        <translation>Отчёт CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON report (*.json)</source>
        <translation>Отчёт JSON (*.json)</translation>
    </message>
    <message>
        <source>The report %1 exists already. Replace it with this run&apos;s report?</source>
        <translation>Отчёт %1 уже существует. Заменить его отчётом этого запуска?</translation>
    </message>
    <message>
        <source>Runs the rows the report does not have as done, with the same steps, job list, template and firmware file</source>
        <translation>Выполняет строки, которые в отчёте не отмечены как выполненные, с теми же шагами, списком заданий, шаблоном и файлом прошивки</translation>
    </message>
    <message>
        <source>Resume continues the report of the earlier run: choose it under Report.</source>
        <translation>«Продолжить» дополняет отчёт прежнего запуска: выберите его в поле «Отчёт».</translation>
    </message>
    <message>
        <source>%1 does not record which run wrote it (an older report, or rows of several runs), so it cannot tell what is done; press Start, or choose another report.</source>
        <translation>В %1 не записано, каким запуском он сделан (старый отчёт или строки нескольких запусков), поэтому по нему нельзя понять, что уже сделано; нажмите «Пуск» или выберите другой отчёт.</translation>
    </message>
    <message>
        <source>%1 is the report of another run; not the same: %2. Resume with the same steps, job list, template and firmware file, or choose another report.</source>
        <translation>%1 — отчёт другого запуска; не совпадает: %2. Продолжайте с теми же шагами, списком заданий, шаблоном и файлом прошивки или выберите другой отчёт.</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2</source>
        <translation>Не удаётся прочитать отчёт %1: %2</translation>
    </message>
    <message>
        <source>A roll-out that may halt or pause goes on from its report: choose a report.</source>
        <translation>Развёртывание, которое может остановиться или встать на паузу, продолжается по своему отчёту: выберите отчёт.</translation>
    </message>
    <message>
        <source>The run stopped: %1. Resume goes on with the modems not started.</source>
        <translation>Выполнение прекращено: %1. «Продолжить» продолжит с модемами, которые ещё не начинались.</translation>
    </message>
    <message>
        <source>For a visit (did not come back after reset): %1 at %2, backup %3</source>
        <translation>Нужен выезд (не вернулся после перезапуска): %1 на %2, резервная копия %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Contin&amp;ue</source>
        <translation>Да&amp;лее</translation>
    </message>
    <message>
        <source>Starts the modems not started, from the report (as brenox-cli batch --resume --continue); none that was done runs again</source>
        <translation>Запускает модемы, которые ещё не начинались, по отчёту (как brenox-cli batch --resume --continue); выполненные не повторяются</translation>
    </message>
    <message>
        <source>&amp;Backup</source>
        <translation>Резервная &amp;копия</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Информация</translation>
    </message>
    <message>
        <source>&amp;Firmware</source>
        <translation>Прошивк&amp;а</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>&amp;Запись</translation>
    </message>
    <message>
        <source>&amp;Verify</source>
        <translation>Пров&amp;ерка</translation>
    </message>
    <message>
        <source>P&amp;assword</source>
        <translation>Сме&amp;на пароля</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>Переза&amp;грузка</translation>
    </message>
    <message>
        <source>&amp;Choose Template...</source>
        <translation>&amp;Указать шаблон...</translation>
    </message>
    <message>
        <source>C&amp;hoose Firmware...</source>
        <translation>&amp;Выбрать прошивку...</translation>
    </message>
    <message>
        <source>Choose Fol&amp;der...</source>
        <translation>Вы&amp;брать папку...</translation>
    </message>
    <message>
        <source>Chan&amp;ge Report...</source>
        <translation>В&amp;ыбрать отчёт...</translation>
    </message>
    <message>
        <source>&amp;Job list:</source>
        <translation>Список за&amp;даний:</translation>
    </message>
    <message>
        <source>Temp&amp;late:</source>
        <translation>&amp;Шаблон:</translation>
    </message>
    <message>
        <source>Fir&amp;mware:</source>
        <translation>&amp;Файл прошивки:</translation>
    </message>
    <message>
        <source>Bac&amp;kup folder:</source>
        <translation>Папка резервны&amp;х копий:</translation>
    </message>
    <message>
        <source>Re&amp;port:</source>
        <translation>От&amp;чёт:</translation>
    </message>
    <message>
        <source>Res&amp;ume</source>
        <translation>П&amp;родолжить</translation>
    </message>
    <message>
        <source>E&amp;xport Report...</source>
        <translation>&amp;Экспорт отчёта...</translation>
    </message>
    <message>
        <source>Modems at o&amp;nce:</source>
        <translation>&amp;Модемов сразу:</translation>
    </message>
    <message>
        <source>R&amp;etries:</source>
        <translation>Пов&amp;торы:</translation>
    </message>
</context>
<context>
    <name>CliApplication</name>
    <message>
        <source>Write the traffic with the modem to FILE, with timestamps; passwords are masked.</source>
        <translation>Записывать обмен с модемом в файл FILE с метками времени; пароли скрываются.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Print one JSON result object on stdout.</source>
        <translation>Вывести результат одним объектом JSON в stdout.</translation>
    </message>
    <message>
        <source>No progress and no messages; only errors.</source>
        <translation>Без хода выполнения и сообщений; только ошибки.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Показать эту справку.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Команды:</translation>
    </message>
    <message>
        <source>&quot;brenox-cli COMMAND --help&quot; shows the options of a command.</source>
        <translation>&quot;brenox-cli COMMAND --help&quot; показывает параметры команды.</translation>
    </message>
    <message>
        <source>Try &quot;brenox-cli --help&quot;.</source>
        <translation>Подробнее: &quot;brenox-cli --help&quot;.</translation>
    </message>
    <message>
        <source>Try &quot;brenox-cli %1 --help&quot;.</source>
        <translation>Подробнее: &quot;brenox-cli %1 --help&quot;.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version.</source>
        <translation>Показать версию программы.</translation>
    </message>
    <message>
        <source>Configures Velkora modems from the command line.</source>
        <translation>Настройка модемов Velkora из командной строки.</translation>
    </message>
    <message>
        <source>The command to run (see above).</source>
        <translation>Выполняемая команда (см. выше).</translation>
    </message>
    <message>
        <source>No command given.</source>
        <translation>Не указана команда.</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>Неизвестная команда &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1: нужно указать %2</translation>
    </message>
    <message>
        <source>Too many arguments for %1: %2</source>
        <translation>Лишние аргументы для %1: %2</translation>
    </message>
    <message>
        <source>[connection]</source>
        <translation>[подключение]</translation>
    </message>
    <message>
        <source>COMMAND [arguments]</source>
        <translation>КОМАНДА [аргументы]</translation>
    </message>
    <message>
        <source>%1 %2 is the same file as %3, which the command reads: it would be overwritten. Name another file; nothing was touched</source>
        <translation>%1 %2 — тот же файл, что и %3, который команда читает: он был бы перезаписан. Укажите другой файл; ничего не тронуто</translation>
    </message>
    <message>
        <source>%1 and %2 name the same file %3: one would overwrite the other. Name another file; nothing was touched</source>
        <translation>%1 и %2 указывают на один и тот же файл %3: один перезаписал бы другой. Укажите другой файл; ничего не тронуто</translation>
    </message>
</context>
<context>
    <name>CliBatchCommand</name>
    <message>
        <source>Run steps on many modems from a job list, several at once, with a report</source>
        <translation>Выполнить шаги на многих модемах по списку заданий, по нескольку сразу, с отчётом</translation>
    </message>
    <message>
        <source>Steps to take on each modem, comma-separated, run in this order whatever order they are given in: backup, info, firmware, write, verify, passwd, reset.</source>
        <translation>Шаги для каждого модема через запятую; выполняются в таком порядке, в каком бы порядке ни были заданы: backup, info, firmware, write, verify, passwd, reset.</translation>
    </message>
    <message>
        <source>list</source>
        <translation>list</translation>
    </message>
    <message>
        <source>Settings file written by the write step (with each row&apos;s overrides) and compared by verify.</source>
        <translation>Файл настроек, который записывает шаг write (с поправками из каждой строки) и с которым сравнивает шаг verify.</translation>
    </message>
    <message>
        <source>file.vcfg</source>
        <translation>file.vcfg</translation>
    </message>
    <message>
        <source>Firmware file for the firmware step.</source>
        <translation>Файл прошивки для шага firmware.</translation>
    </message>
    <message>
        <source>file.vka</source>
        <translation>file.vka</translation>
    </message>
    <message>
        <source>Folder for the backup step&apos;s files NAME-yyyyMMdd-HHmmss.vcfg (default: the report&apos;s folder).</source>
        <translation>Папка для файлов шага backup NAME-yyyyMMdd-HHmmss.vcfg (по умолчанию — папка отчёта).</translation>
    </message>
    <message>
        <source>dir</source>
        <translation>dir</translation>
    </message>
    <message>
        <source>Write each modem&apos;s traffic to NAME.log in this folder.</source>
        <translation>Записывать обмен каждого модема в NAME.log в этой папке.</translation>
    </message>
    <message>
        <source>How many modems to work on at once (default 1, at most %1).</source>
        <translation>Сколько модемов обрабатывать одновременно (по умолчанию 1, не более %1).</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>The report, rewritten as each modem finishes: .csv or .json.</source>
        <translation>Отчёт, перезаписываемый по завершении каждого модема: .csv или .json.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Read the report first and skip the rows it has as done.</source>
        <translation>Сначала прочитать отчёт и пропустить строки, отмеченные в нём как выполненные.</translation>
    </message>
    <message>
        <source>Further attempts at a step after a link failure, with pauses of 1 s, 2 s, 4 s... (default 2).</source>
        <translation>Повторные попытки шага после обрыва связи, с паузами 1 с, 2 с, 4 с... (по умолчанию 2).</translation>
    </message>
    <message>
        <source>k</source>
        <translation>k</translation>
    </message>
    <message>
        <source>Run every N-th row starting at row I (from 0), for splitting a list between machines.</source>
        <translation>Выполнять каждую N-ю строку, начиная со строки I (считая с 0), чтобы разделить список между компьютерами.</translation>
    </message>
    <message>
        <source>I/N</source>
        <translation>I/N</translation>
    </message>
    <message>
        <source>batch: give one job list</source>
        <translation>batch: укажите один список заданий</translation>
    </message>
    <message>
        <source>batch: --steps is missing</source>
        <translation>batch: не указан --steps</translation>
    </message>
    <message>
        <source>batch: --steps: %1</source>
        <translation>batch: --steps: %1</translation>
    </message>
    <message>
        <source>batch: --report is missing</source>
        <translation>batch: не указан --report</translation>
    </message>
    <message>
        <source>batch: --report: %1</source>
        <translation>batch: --report: %1</translation>
    </message>
    <message>
        <source>batch: --jobs: &quot;%1&quot; is not a number</source>
        <translation>batch: --jobs: &quot;%1&quot; — не число</translation>
    </message>
    <message>
        <source>batch: --retries: &quot;%1&quot; is not a number</source>
        <translation>batch: --retries: &quot;%1&quot; — не число</translation>
    </message>
    <message>
        <source>batch: --shard: %1</source>
        <translation>batch: --shard: %1</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>batch: the job list has faults; no modem was touched</source>
        <translation>batch: в списке заданий есть ошибки; ни один модем не затронут</translation>
    </message>
    <message>
        <source>batch: %1</source>
        <translation>batch: %1</translation>
    </message>
    <message>
        <source>batch: no modem was touched</source>
        <translation>batch: ни один модем не затронут</translation>
    </message>
    <message>
        <source>batch: --resume: %1</source>
        <translation>batch: --resume: %1</translation>
    </message>
    <message>
        <source>%1: done (%2 ms)</source>
        <translation>%1: выполнено (%2 мс)</translation>
    </message>
    <message>
        <source>%1: cancelled at %2</source>
        <translation>%1: отменено на шаге %2</translation>
    </message>
    <message>
        <source>%1: failed at %2: %3</source>
        <translation>%1: ошибка на шаге %2: %3</translation>
    </message>
    <message>
        <source>batch: %1 done, %2 failed, %3 cancelled, %4 skipped as done earlier, %5 not started; report %6</source>
        <translation>batch: выполнено: %1, с ошибкой: %2, отменено: %3, пропущено как выполненные ранее: %4, не начато: %5; отчёт %6</translation>
    </message>
    <message>
        <source>batch: --resume: %1 does not record which run wrote it (an older report, or rows of several runs), so it cannot tell what is done; run without --resume or give another --report</source>
        <translation>batch: --resume: в %1 не записано, каким запуском он сделан (старый отчёт или строки нескольких запусков), поэтому по нему нельзя понять, что уже сделано; запустите без --resume или укажите другой --report</translation>
    </message>
    <message>
        <source>batch: --resume: %1 is the report of another run; not the same: %2. Resume with the same steps, job list, template and firmware file, or give another --report</source>
        <translation>batch: --resume: %1 — отчёт другого запуска; не совпадает: %2. Продолжайте с теми же шагами, списком заданий, шаблоном и файлом прошивки или укажите другой --report</translation>
    </message>
    <message>
        <source>Run the rows in waves, each one only after the one before finished healthy: counts, shares of the rows and &quot;rest&quot;, e.g. 1,10,10%,rest.</source>
        <translation>Выполнять строки волнами, каждую лишь после того, как предыдущая закончилась благополучно: числа, доли строк и &quot;rest&quot;, например 1,10,10%,rest.</translation>
    </message>
    <message>
        <source>Halt when more than this share of the modems that were changed failed (default 5% with --waves).</source>
        <translation>Остановить прогон, когда ошибкой закончилась бóльшая доля изменённых модемов (по умолчанию 5% при --waves).</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>процент</translation>
    </message>
    <message>
        <source>Halt only once at least this many changed modems failed (default 1).</source>
        <translation>Останавливать лишь тогда, когда ошибкой закончилось не меньше стольких изменённых модемов (по умолчанию 1).</translation>
    </message>
    <message>
        <source>batch: --waves: %1</source>
        <translation>batch: --waves: %1</translation>
    </message>
    <message>
        <source>batch: --halt-at: %1</source>
        <translation>batch: --halt-at: %1</translation>
    </message>
    <message>
        <source>batch: --halt-min: &quot;%1&quot; is not a number from 1</source>
        <translation>batch: --halt-min: &quot;%1&quot; — не число от 1</translation>
    </message>
    <message>
        <source>batch: --halt-min needs --halt-at or --waves</source>
        <translation>batch: --halt-min требует --halt-at или --waves</translation>
    </message>
    <message>
        <source>batch: --continue goes with --resume</source>
        <translation>batch: --continue используется вместе с --resume</translation>
    </message>
    <message>
        <source>batch: --resume: the run of %1 stopped (%2); look at its failed rows, then go on with --resume --continue</source>
        <translation>batch: --resume: прогон отчёта %1 был остановлен (%2); разберитесь с его неудачными строками, затем продолжите с --resume --continue</translation>
    </message>
    <message numerus="yes">
        <source>batch: wave %1 of %2: %n modem(s)</source>
        <translation>
            <numerusform>batch: волна %1 из %2: %n модем</numerusform>
            <numerusform>batch: волна %1 из %2: %n модема</numerusform>
            <numerusform>batch: волна %1 из %2: %n модемов</numerusform>
        </translation>
    </message>
    <message>
        <source>batch: %1; the running modems finish, no further modem is started</source>
        <translation>batch: %1; начатые модемы завершаются, новые не начинаются</translation>
    </message>
    <message>
        <source>batch: %1; go on with --resume --continue once the cause is found</source>
        <translation>batch: %1; когда причина найдена, продолжите с --resume --continue</translation>
    </message>
    <message>
        <source>After the reset step, wait up to this long (10m, 90s) for each modem to come back on its connection, log in and check what was written; a modem that does not is failed.</source>
        <translation>После шага reset ждать столько (10m, 90s), пока каждый модем не вернётся на своё подключение, войти и проверить записанное; не вернувшийся модем считается неудачным.</translation>
    </message>
    <message>
        <source>time</source>
        <translation>время</translation>
    </message>
    <message>
        <source>batch: --come-back: %1</source>
        <translation>batch: --come-back: %1</translation>
    </message>
    <message>
        <source>batch: --come-back needs the reset step</source>
        <translation>batch: --come-back требует шага reset</translation>
    </message>
    <message>
        <source>Write a modem&apos;s backup back (and verify it) when its write failed part-way, its verify differs or it came back with other values; needs the backup step.</source>
        <translation>Записать резервную копию модема обратно (и проверить её), если его запись оборвалась, проверка нашла отличия или он вернулся с другими значениями; требует шага backup.</translation>
    </message>
    <message>
        <source>batch: --restore-on-failure needs the backup step in the same run</source>
        <translation>batch: --restore-on-failure требует шага backup в том же прогоне</translation>
    </message>
    <message>
        <source>batch: for a visit (did not come back after reset): %1 at %2, backup %3</source>
        <translation>batch: нужен выезд (не вернулся после перезапуска): %1 на %2, резервная копия %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Stop after this wave (from 1) with the report, for approval; go on with --resume --continue.</source>
        <translation>Остановиться после этой волны (с 1) с отчётом, для одобрения; продолжить с --resume --continue.</translation>
    </message>
    <message>
        <source>With --resume: go on with a run that halted or paused.</source>
        <translation>Вместе с --resume: продолжить остановленный или приостановленный прогон.</translation>
    </message>
    <message>
        <source>batch: --pause-after-wave: &quot;%1&quot; is not a wave number from 1</source>
        <translation>batch: --pause-after-wave: &quot;%1&quot; — не номер волны от 1</translation>
    </message>
    <message>
        <source>batch: --pause-after-wave needs --waves</source>
        <translation>batch: --pause-after-wave требует --waves</translation>
    </message>
    <message>
        <source>batch: %1; go on with --resume --continue</source>
        <translation>batch: %1; продолжите с --resume --continue</translation>
    </message>
    <message>
        <source>Start modems only inside this daily maintenance window, e.g. 01:00-05:00 (local time); outside it the run waits.</source>
        <translation>Начинать модемы только внутри этого ежедневного окна обслуживания, например 01:00-05:00 (местное время); вне его прогон ждёт.</translation>
    </message>
    <message>
        <source>from-to</source>
        <translation>с-по</translation>
    </message>
    <message>
        <source>The time zone of --window, e.g. Europe/Moscow or UTC.</source>
        <translation>Часовой пояс --window, например Europe/Moscow или UTC.</translation>
    </message>
    <message>
        <source>zone</source>
        <translation>пояс</translation>
    </message>
    <message>
        <source>When the window ends: wait for the next one (default), or stop with a report that --resume goes on with.</source>
        <translation>Когда окно закрывается: ждать следующего (по умолчанию) или остановиться с отчётом, который продолжит --resume.</translation>
    </message>
    <message>
        <source>wait|stop</source>
        <translation>wait|stop</translation>
    </message>
    <message>
        <source>batch: --window: %1</source>
        <translation>batch: --window: %1</translation>
    </message>
    <message>
        <source>batch: --window-tz and --window-end need --window</source>
        <translation>batch: --window-tz и --window-end требуют --window</translation>
    </message>
    <message>
        <source>batch: --window-end takes wait or stop, not &quot;%1&quot;</source>
        <translation>batch: --window-end принимает wait или stop, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>batch: waiting for the maintenance window %1</source>
        <translation>batch: ожидание окна обслуживания %1</translation>
    </message>
    <message>
        <source>batch: %1; go on with --resume</source>
        <translation>batch: %1; продолжите с --resume</translation>
    </message>
    <message>
        <source>batch: recorded in the inventory as run %1 (brenox-cli inventory changes --run %1)</source>
        <translation>batch: записано в реестр как прогон %1 (brenox-cli inventory changes --run %1)</translation>
    </message>
</context>
<context>
    <name>CliBatchVerb</name>
    <message>
        <source>batch: --%1 does not apply: each row of the job list names its connection and password; --log-dir keeps each modem&apos;s traffic</source>
        <translation>batch: --%1 здесь не применяется: подключение и пароль задаются в каждой строке списка заданий; обмен каждого модема записывает --log-dir</translation>
    </message>
    <message>
        <source>Interrupted: no further modem is started; the running ones stop and close their links...</source>
        <translation>Прервано: новые модемы не запускаются; работающие останавливаются и закрывают связь...</translation>
    </message>
</context>
<context>
    <name>CliCheckVerb</name>
    <message>
        <source>Check a settings file without a modem: unknown keys, values out of range or not among the choices, values a command cannot carry.</source>
        <translation>Проверить файл настроек без модема: неизвестные ключи, значения вне диапазона или не из списка, значения, которые нельзя передать командой.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: no problems found</source>
        <translation>%1: ошибок не найдено</translation>
    </message>
</context>
<context>
    <name>CliConnection</name>
    <message>
        <source>Modem cabled to serial port PORT.</source>
        <translation>Модем, подключённый кабелем к COM-порту PORT.</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>PORT</translation>
    </message>
    <message>
        <source>Modem behind the optical port of a meter on serial port PORT.</source>
        <translation>Модем за оптическим портом счётчика на COM-порту PORT.</translation>
    </message>
    <message>
        <source>Meter password (8 characters) from the first line of FILE; default: the preference default.</source>
        <translation>Пароль счётчика (8 символов) из первой строки файла FILE; по умолчанию — из настроек программы.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Dial-up call through the local AT modem on serial port PORT.</source>
        <translation>Дозвон через локальный AT-модем на COM-порту PORT.</translation>
    </message>
    <message>
        <source>Phone number to dial (with --dial).</source>
        <translation>Номер телефона для дозвона (с --dial).</translation>
    </message>
    <message>
        <source>NUMBER</source>
        <translation>NUMBER</translation>
    </message>
    <message>
        <source>Line rate for --serial (default 115200) or --dial (default 9600).</source>
        <translation>Скорость линии для --serial (по умолчанию 115200) или --dial (по умолчанию 9600).</translation>
    </message>
    <message>
        <source>RATE</source>
        <translation>RATE</translation>
    </message>
    <message>
        <source>Modem listening for TCP connections at HOST:PORT.</source>
        <translation>Модем, принимающий подключения TCP на HOST:PORT.</translation>
    </message>
    <message>
        <source>HOST:PORT</source>
        <translation>HOST:PORT</translation>
    </message>
    <message>
        <source>Modem password from the first line of FILE (else $%1, else asked on the terminal).</source>
        <translation>Пароль модема из первой строки файла FILE (иначе из $%1, иначе запрашивается в терминале).</translation>
    </message>
    <message>
        <source>No connection given: use --serial PORT, --opto PORT, --dial PORT --number NUMBER or --tcp HOST:PORT</source>
        <translation>Не задано подключение: укажите --serial PORT, --opto PORT, --dial PORT --number NUMBER или --tcp HOST:PORT</translation>
    </message>
    <message>
        <source>Choose one connection, not %1</source>
        <translation>Выберите одно подключение, а не %1</translation>
    </message>
    <message>
        <source>--number belongs to --dial</source>
        <translation>--number используется только с --dial</translation>
    </message>
    <message>
        <source>--meter-password-file belongs to --opto</source>
        <translation>--meter-password-file используется только с --opto</translation>
    </message>
    <message>
        <source>--baud belongs to --serial or --dial</source>
        <translation>--baud используется только с --serial или --dial</translation>
    </message>
    <message>
        <source>--baud needs a positive whole number, not &quot;%1&quot;</source>
        <translation>--baud требует целое положительное число, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--dial needs --number NUMBER</source>
        <translation>--dial требует --number NUMBER</translation>
    </message>
    <message>
        <source>--tcp needs HOST:PORT with a port from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--tcp требует HOST:PORT с портом от 1 до 65535, а не &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>CliDiffVerb</name>
    <message>
        <source>Compare the modem&apos;s settings with FILE.vcfg: key, name, modem value, file value of every difference.</source>
        <translation>Сравнить настройки модема с FILE.vcfg: ключ, название, значение в модеме и в файле для каждого различия.</translation>
    </message>
    <message>
        <source>No differences</source>
        <translation>Различий нет</translation>
    </message>
</context>
<context>
    <name>CliFirmwareVerb</name>
    <message>
        <source>Upgrade the modem&apos;s firmware with FILE.vka.</source>
        <translation>Обновить прошивку модема из FILE.vka.</translation>
    </message>
    <message>
        <source>Also erase the modem&apos;s settings (ERS), as the firmware dialog&apos;s &quot;Reset settings&quot; does.</source>
        <translation>Также стереть настройки модема (ERS), как &quot;Сброс настроек&quot; в окне обновления прошивки.</translation>
    </message>
    <message>
        <source>First read the settings and save them to FILE; nothing is flashed if that fails.</source>
        <translation>Сначала прочитать настройки и сохранить их в FILE; при ошибке прошивка не записывается.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: файл не найден</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 is not a firmware file: it is too short to hold a hardware version</source>
        <translation>%1 не является файлом прошивки: он слишком короткий для аппаратной версии</translation>
    </message>
    <message>
        <source>Settings saved to %1</source>
        <translation>Настройки сохранены в %1</translation>
    </message>
    <message>
        <source>Update Done</source>
        <translation>Прошивка обновлена</translation>
    </message>
    <message>
        <source>The modem sent no settings, so there is no backup; nothing is flashed</source>
        <translation>Модем не прислал настроек, резервной копии нет; прошивка не записывается</translation>
    </message>
</context>
<context>
    <name>CliInfoVerb</name>
    <message>
        <source>Show the modem&apos;s identity and radio status.</source>
        <translation>Показать данные модема и состояние радиосвязи.</translation>
    </message>
    <message>
        <source>Reading modem information...</source>
        <translation>Чтение информации о модеме...</translation>
    </message>
</context>
<context>
    <name>CliInventoryOption</name>
    <message>
        <source>Record into this inventory: an SQLite file or postgresql://USER@HOST:PORT/DATABASE (no password; libpq reads ~/.pgpass). Default: BRENOX_INVENTORY, the preferences, or the file in the user&apos;s data folder.</source>
        <translation>Записывать в эту базу учёта: файл SQLite или postgresql://USER@HOST:PORT/DATABASE (без пароля; libpq читает ~/.pgpass). По умолчанию: BRENOX_INVENTORY, настройки программы или файл в папке данных пользователя.</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Record nothing in the fleet inventory.</source>
        <translation>Ничего не записывать в базу учёта модемов.</translation>
    </message>
    <message>
        <source>--inventory and --no-inventory exclude each other.</source>
        <translation>--inventory и --no-inventory исключают друг друга.</translation>
    </message>
    <message>
        <source>Exit with status 8 when the run went well but records could not be written to the inventory (they wait in the spool).</source>
        <translation>Завершаться с кодом 8, если всё прошло успешно, но записи не удалось записать в базу учёта (они ждут в очереди).</translation>
    </message>
    <message>
        <source>The key file (mode 0600) that seals the access point passwords and PINs the inventory keeps. Default: BRENOX_SECRETS_KEY_FILE, or the user&apos;s own key file.</source>
        <translation>Файл ключа (права 0600), которым шифруются пароли точек доступа и PIN-коды в базе учёта. По умолчанию: BRENOX_SECRETS_KEY_FILE или собственный файл ключа пользователя.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
</context>
<context>
    <name>CliInventoryVerb</name>
    <message>
        <source>The inventory: an SQLite file or postgresql://USER@HOST:PORT/DATABASE (no password; libpq reads ~/.pgpass). Default: BRENOX_INVENTORY, the preferences, or the file in the user&apos;s data folder.</source>
        <translation>База учёта: файл SQLite или postgresql://USER@HOST:PORT/DATABASE (без пароля; libpq читает ~/.pgpass). По умолчанию: BRENOX_INVENTORY, настройки программы или файл в папке данных пользователя.</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>list: only modems whose firmware is below VERSION (compared number by number).</source>
        <translation>list: только модемы с прошивкой ниже VERSION (сравнение по числам).</translation>
    </message>
    <message>
        <source>VERSION</source>
        <translation>VERSION</translation>
    </message>
    <message>
        <source>TIME</source>
        <translation>TIME</translation>
    </message>
    <message>
        <source>list: only modems whose last operation did not succeed.</source>
        <translation>list: только модемы, последняя операция которых не удалась.</translation>
    </message>
    <message>
        <source>list: only modems whose newest snapshot differs from the settings of FILE.vcfg.</source>
        <translation>list: только модемы, последний снимок которых отличается от настроек FILE.vcfg.</translation>
    </message>
    <message>
        <source>FILE.vcfg</source>
        <translation>FILE.vcfg</translation>
    </message>
    <message>
        <source>export: the newest snapshot taken at or before TIME instead of the newest of all.</source>
        <translation>export: последний снимок на момент TIME (не позже) вместо самого нового.</translation>
    </message>
    <message>
        <source>export: the settings file to write.</source>
        <translation>export: записываемый файл настроек.</translation>
    </message>
    <message>
        <source>show, history, export: show or write the access point passwords and PINs as stored.</source>
        <translation>show, history, export: показывать или записывать пароли точек доступа и PIN-коды как есть.</translation>
    </message>
    <message>
        <source>prune: how many of each modem&apos;s newest snapshots to keep.</source>
        <translation>prune: сколько последних снимков каждого модема оставить.</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>inventory %1 needs %2</source>
        <translation>inventory %1: нужно указать %2</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>папку</translation>
    </message>
    <message>
        <source>a modem</source>
        <translation>модем</translation>
    </message>
    <message>
        <source>Too many arguments for inventory %1: %2</source>
        <translation>Лишние аргументы для inventory %1: %2</translation>
    </message>
    <message>
        <source>--firmware-below: &quot;%1&quot; is no version number</source>
        <translation>--firmware-below: &quot;%1&quot; — не номер версии</translation>
    </message>
    <message>
        <source>%1 dBm</source>
        <translation>%1 дБм</translation>
    </message>
    <message>
        <source>differs: %1</source>
        <translation>отличается: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n modem(s)</source>
        <translation>
            <numerusform>%n модем</numerusform>
            <numerusform>%n модема</numerusform>
            <numerusform>%n модемов</numerusform>
        </translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Аппаратная версия</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>First reached</source>
        <translation>Первая связь</translation>
    </message>
    <message>
        <source>Last reached</source>
        <translation>Последняя связь</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Last outcome</source>
        <translation>Последний результат</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Сигнал</translation>
    </message>
    <message>
        <source>%1 dBm at %2</source>
        <translation>%1 дБм в %2</translation>
    </message>
    <message>
        <source>Settings (%1, %2):</source>
        <translation>Настройки (%1, %2):</translation>
    </message>
    <message numerus="yes">
        <source>%1  snapshot (%2): %n key(s) changed</source>
        <translation>
            <numerusform>%1  снимок (%2): изменён %n ключ</numerusform>
            <numerusform>%1  снимок (%2): изменено %n ключа</numerusform>
            <numerusform>%1  снимок (%2): изменено %n ключей</numerusform>
        </translation>
    </message>
    <message>
        <source>inventory export needs -o FILE.vcfg</source>
        <translation>inventory export: нужно указать -o FILE.vcfg</translation>
    </message>
    <message>
        <source>%1: the settings of %2 as of %3</source>
        <translation>%1: настройки модема %2 на %3</translation>
    </message>
    <message>
        <source>Left out (secret; --with-secrets writes them): %1</source>
        <translation>Пропущены (секретные; --with-secrets записывает их): %1</translation>
    </message>
    <message>
        <source>Imported %1 and %2; %3 already there; %4 not taken</source>
        <translation>Импортировано: %1 и %2; уже были: %3; не принято: %4</translation>
    </message>
    <message numerus="yes">
        <source>%n snapshot(s)</source>
        <translation>
            <numerusform>%n снимок</numerusform>
            <numerusform>%n снимка</numerusform>
            <numerusform>%n снимков</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n operation(s)</source>
        <translation>
            <numerusform>%n операция</numerusform>
            <numerusform>%n операции</numerusform>
            <numerusform>%n операций</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n snapshot(s)</source>
        <translation>
            <numerusform>Удалён %n снимок</numerusform>
            <numerusform>Удалено %n снимка</numerusform>
            <numerusform>Удалено %n снимков</numerusform>
        </translation>
    </message>
    <message>
        <source>role %1</source>
        <translation>роль %1</translation>
    </message>
    <message>
        <source>inventory merge needs the modem and the modem (or new identity) to merge it into</source>
        <translation>inventory merge: нужно указать модем и модем (или новый идентификатор), к которому перенести его записи</translation>
    </message>
    <message>
        <source>CONFLICT: two modems under one identity</source>
        <translation>КОНФЛИКТ: два модема под одним идентификатором</translation>
    </message>
    <message>
        <source>CONFLICT: two modems were recorded under this identity (%1); inventory forget or merge once you know which is which</source>
        <translation>КОНФЛИКТ: под этим идентификатором записаны два модема (%1); когда станет ясно, какой из них какой, примените inventory forget или merge</translation>
    </message>
    <message numerus="yes">
        <source>%n signal reading(s) of %1</source>
        <translation>
            <numerusform>%n замер сигнала модема %1</numerusform>
            <numerusform>%n замера сигнала модема %1</numerusform>
            <numerusform>%n замеров сигнала модема %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Forgot %1: %2 and %3</source>
        <translation>Модем %1 удалён из учёта: %2 и %3</translation>
    </message>
    <message>
        <source>inventory merge: the identity to merge into is empty</source>
        <translation>inventory merge: пустой идентификатор, к которому переносить записи</translation>
    </message>
    <message>
        <source>Renamed %1 to %2</source>
        <translation>%1 переименован в %2</translation>
    </message>
    <message>
        <source>Merged the records of %1 into %2</source>
        <translation>Записи %1 перенесены к %2</translation>
    </message>
    <message>
        <source>prune: only snapshots (and with --operations, --readings: operations, signal readings) taken before TIME; each modem&apos;s newest snapshot stays.</source>
        <translation>prune: только снимки (а с --operations, --readings — операции и измерения сигнала), сделанные до TIME; последний снимок каждого модема остаётся.</translation>
    </message>
    <message>
        <source>prune: also the operations started before --older-than.</source>
        <translation>prune: также операции, начатые до --older-than.</translation>
    </message>
    <message>
        <source>prune: also the signal readings taken before --older-than.</source>
        <translation>prune: также измерения сигнала, сделанные до --older-than.</translation>
    </message>
    <message>
        <source>init (PostgreSQL): the role that owns the tables, one the team&apos;s login roles are members of (default: the database&apos;s owner).</source>
        <translation>init (PostgreSQL): роль-владелец таблиц, членами которой являются роли входа инженеров (по умолчанию: владелец базы данных).</translation>
    </message>
    <message>
        <source>ROLE</source>
        <translation>ROLE</translation>
    </message>
    <message>
        <source>Inventory %1: read only: %2</source>
        <translation>База учёта %1: только чтение: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) from the spool written into the inventory</source>
        <translation>
            <numerusform>%n запись из очереди записана в базу учёта</numerusform>
            <numerusform>%n записи из очереди записаны в базу учёта</numerusform>
            <numerusform>%n записей из очереди записано в базу учёта</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) still wait in the spool: %1</source>
        <translation>
            <numerusform>%n запись ещё ждёт в очереди: %1</numerusform>
            <numerusform>%n записи ещё ждут в очереди: %1</numerusform>
            <numerusform>%n записей ещё ждут в очереди: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>inventory prune: --keep needs N at least 1, not &quot;%1&quot;</source>
        <translation>inventory prune: для --keep нужно N не меньше 1, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>inventory prune needs --keep N with N at least 1, or --older-than TIME</source>
        <translation>inventory prune: нужно --keep N (N не меньше 1) или --older-than TIME</translation>
    </message>
    <message>
        <source>inventory prune: --operations and --readings need --older-than TIME</source>
        <translation>inventory prune: для --operations и --readings нужно --older-than TIME</translation>
    </message>
    <message numerus="yes">
        <source>Removed %n operation(s)</source>
        <translation>
            <numerusform>Удалена %n операция</numerusform>
            <numerusform>Удалено %n операции</numerusform>
            <numerusform>Удалено %n операций</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n signal reading(s)</source>
        <translation>
            <numerusform>Удалено %n измерение сигнала</numerusform>
            <numerusform>Удалено %n измерения сигнала</numerusform>
            <numerusform>Удалено %n измерений сигнала</numerusform>
        </translation>
    </message>
    <message>
        <source>The file: %1 bytes before, %2 bytes after</source>
        <translation>Файл: %1 байт до, %2 байт после</translation>
    </message>
    <message>
        <source>PostgreSQL&apos;s autovacuum reuses the space freed; VACUUM FULL (run by the tables&apos; owner) gives it back to the file system.</source>
        <translation>Освобождённое место повторно использует autovacuum PostgreSQL; VACUUM FULL (от имени владельца таблиц) возвращает его файловой системе.</translation>
    </message>
    <message>
        <source>Inventory %1: schema version %2</source>
        <translation>База учёта %1: версия схемы %2</translation>
    </message>
    <message>
        <source>Inventory %1: schema version %2, the tables owned by %3</source>
        <translation>База учёта %1: версия схемы %2, владелец таблиц — %3</translation>
    </message>
    <message numerus="yes">
        <source>%n damaged line(s) of the spool dropped</source>
        <translation>
            <numerusform>Отброшена %n повреждённая строка очереди</numerusform>
            <numerusform>Отброшено %n повреждённые строки очереди</numerusform>
            <numerusform>Отброшено %n повреждённых строк очереди</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 written, %2 still waiting (%3)</source>
        <translation>Записано: %1; ещё ждут: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s)</source>
        <translation>
            <numerusform>%n запись</numerusform>
            <numerusform>%n записи</numerusform>
            <numerusform>%n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>read</source>
        <translation>чтение</translation>
    </message>
    <message>
        <source>write</source>
        <translation>запись</translation>
    </message>
    <message>
        <source>verify</source>
        <translation>проверка</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>резервная копия</translation>
    </message>
    <message>
        <source>info</source>
        <translation>информация</translation>
    </message>
    <message>
        <source>firmware</source>
        <translation>прошивка</translation>
    </message>
    <message>
        <source>password change</source>
        <translation>смена пароля</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>перезагрузка</translation>
    </message>
    <message>
        <source>defaults</source>
        <translation>настройки по умолчанию</translation>
    </message>
    <message>
        <source>signal</source>
        <translation>сигнал</translation>
    </message>
    <message>
        <source>batch</source>
        <translation>пакетный запуск</translation>
    </message>
    <message>
        <source>done</source>
        <translation>выполнено</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>отказ</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>вход отклонён</translation>
    </message>
    <message>
        <source>link failed</source>
        <translation>нет связи</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>отменено</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>window</source>
        <translation>окно</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>командная строка</translation>
    </message>
    <message>
        <source>verified write</source>
        <translation>проверенная запись</translation>
    </message>
    <message>
        <source>import %1</source>
        <translation>импорт %1</translation>
    </message>
    <message>
        <source>(not kept: recorded without a secrets key)</source>
        <translation>(не сохранено: записано без ключа секретов)</translation>
    </message>
    <message>
        <source>(sealed; no secrets key to open it)</source>
        <translation>(зашифровано; нет ключа секретов, чтобы открыть)</translation>
    </message>
    <message>
        <source>list, changes, diff, audit: print CSV instead of a table.</source>
        <translation>list, changes, diff, audit: вывести CSV вместо таблицы.</translation>
    </message>
    <message>
        <source>list: only modems not reached since TIME (%1).</source>
        <translation>list: только модемы, с которыми не было связи с TIME (%1).</translation>
    </message>
    <message>
        <source>signal, changes, audit: from TIME on (%1).</source>
        <translation>signal, changes, audit: начиная с TIME (%1).</translation>
    </message>
    <message>
        <source>changes, audit: up to TIME.</source>
        <translation>changes, audit: до TIME включительно.</translation>
    </message>
    <message>
        <source>changes: only this settings key (may be given more than once).</source>
        <translation>changes: только этот ключ настроек (можно указать несколько раз).</translation>
    </message>
    <message>
        <source>KEY</source>
        <translation>KEY</translation>
    </message>
    <message>
        <source>The key file that seals and opens the secrets the inventory keeps (mode 0600). Default: BRENOX_SECRETS_KEY_FILE, or the user&apos;s own key file.</source>
        <translation>Файл ключа, которым шифруются и открываются секреты в базе учёта (права 0600). По умолчанию: BRENOX_SECRETS_KEY_FILE или собственный файл ключа пользователя.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>inventory diff needs two modems or snapshots: MODEM[@TIME] MODEM[@TIME]</source>
        <translation>inventory diff: нужно указать два модема или снимка: MODEM[@TIME] MODEM[@TIME]</translation>
    </message>
    <message>
        <source>Unknown inventory command &quot;%1&quot;; one of list, show, history, signal, export, import, prune, forget, merge, init, sync, check, changes, diff, audit, key.</source>
        <translation>Неизвестная команда учёта &quot;%1&quot;; допустимы list, show, history, signal, export, import, prune, forget, merge, init, sync, check, changes, diff, audit, key.</translation>
    </message>
    <message>
        <source>changed (sealed; no secrets key)</source>
        <translation>изменено (зашифровано; нет ключа секретов)</translation>
    </message>
    <message>
        <source>Left out (sealed; the secrets key they were recorded with opens them): %1</source>
        <translation>Пропущены (зашифрованы; их открывает ключ секретов, с которым они записаны): %1</translation>
    </message>
    <message>
        <source>%1: no fault found</source>
        <translation>%1: ошибок не найдено</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n fault(s) found</source>
        <translation>
            <numerusform>%1: найдена %n ошибка</numerusform>
            <numerusform>%1: найдено %n ошибки</numerusform>
            <numerusform>%1: найдено %n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n изменение</numerusform>
            <numerusform>%n изменения</numerusform>
            <numerusform>%n изменений</numerusform>
        </translation>
    </message>
    <message>
        <source>(sealed)</source>
        <translation>(зашифровано)</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 против %2</translation>
    </message>
    <message numerus="yes">
        <source>%n key(s) differ</source>
        <translation>
            <numerusform>различается %n ключ</numerusform>
            <numerusform>различаются %n ключа</numerusform>
            <numerusform>различаются %n ключей</numerusform>
        </translation>
    </message>
    <message>
        <source>inventory audit needs --since TIME</source>
        <translation>inventory audit: нужно указать --since TIME</translation>
    </message>
    <message>
        <source>New secrets key %1 in %2</source>
        <translation>Новый ключ секретов %1 в %2</translation>
    </message>
    <message>
        <source>Keep it private (it is 0600), keep a copy where it cannot be lost, and give it only to those who may restore modems: whoever holds it reads the secrets it seals.</source>
        <translation>Храните его в тайне (права 0600), держите копию там, где она не потеряется, и давайте его только тем, кому можно восстанавливать модемы: владелец ключа читает зашифрованные им секреты.</translation>
    </message>
    <message>
        <source>No secrets key: none is named (--secrets-key, %1) and %2 does not exist.</source>
        <translation>Нет ключа секретов: он не указан (--secrets-key, %1), и файла %2 нет.</translation>
    </message>
    <message>
        <source>%1  %2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>The fleet inventory: list the modems (filters: --firmware-below, --not-reached-since, --failed, --drift FILE.vcfg), show one, its history, its signal readings, export a snapshot as a settings file, import backups and batch reports, prune old snapshots, forget a modem, merge one modem&apos;s records into another&apos;s (or rename it); what changed across the fleet (changes), two modems or snapshots side by side (diff), who did what (audit), the database&apos;s check (check), the secrets key (key new, key id, key seal).</source>
        <translation>Учёт парка модемов: список модемов (отборы: --firmware-below, --not-reached-since, --failed, --drift FILE.vcfg), один модем, его история, его измерения сигнала, снимок в файл настроек, импорт резервных копий и отчётов пакетной обработки, удаление старых снимков, забыть модем, перенести записи одного модема в другой (или переименовать его); что изменилось по всему парку (changes), два модема или снимка рядом (diff), кто что делал (audit), проверка базы (check), ключ секретов (key new, key id, key seal).</translation>
    </message>
    <message>
        <source>inventory key needs new [FILE], id or seal</source>
        <translation>inventory key: нужно указать new [FILE], id или seal</translation>
    </message>
    <message numerus="yes">
        <source>Sealed the secrets of %n stored setting(s) with the key %1</source>
        <translation>
            <numerusform>Зашифрованы секреты %n сохранённого набора настроек ключом %1</numerusform>
            <numerusform>Зашифрованы секреты %n сохранённых наборов настроек ключом %1</numerusform>
            <numerusform>Зашифрованы секреты %n сохранённых наборов настроек ключом %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The server keeps the old rows until its autovacuum (or VACUUM) reclaims them.</source>
        <translation>Сервер хранит старые строки, пока их не уберёт autovacuum (или VACUUM).</translation>
    </message>
    <message>
        <source>come-back check</source>
        <translation>проверка возвращения</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>восстановление</translation>
    </message>
    <message>
        <source>halt</source>
        <translation>остановка</translation>
    </message>
    <message>
        <source>changes: only what the batch run RUN changed, modem by modem (the id its summary and report give).</source>
        <translation>changes: только то, что изменил пакетный прогон RUN, модем за модемом (идентификатор из его итога и отчёта).</translation>
    </message>
    <message>
        <source>RUN</source>
        <translation>RUN</translation>
    </message>
    <message>
        <source>wave %1</source>
        <translation>волна %1</translation>
    </message>
    <message>
        <source>inventory changes needs --since TIME or --run RUN</source>
        <translation>inventory changes: нужно указать --since TIME или --run RUN</translation>
    </message>
    <message>
        <source>mismatch</source>
        <translation>несовпадение</translation>
    </message>
</context>
<context>
    <name>CliModemCommandVerb</name>
    <message>
        <source>Restart the modem.</source>
        <translation>Перезагрузить модем.</translation>
    </message>
    <message>
        <source>Put the modem&apos;s settings back to its defaults (the window&apos;s Write Default Settings).</source>
        <translation>Вернуть настройки модема по умолчанию (как &quot;Записать настройки по умолчанию&quot; в окне).</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
</context>
<context>
    <name>CliMonitorVerb</name>
    <message>
        <source>Show the modem&apos;s signal level every few seconds, until Ctrl+C.</source>
        <translation>Показывать уровень сигнала модема каждые несколько секунд, до Ctrl+C.</translation>
    </message>
    <message>
        <source>Seconds between readings (default %1, at least %2).</source>
        <translation>Секунд между измерениями (по умолчанию %1, не менее %2).</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Stop after N readings.</source>
        <translation>Остановиться после N измерений.</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Print CSV (timestamp,raw,dbm,operator,technology) instead of text lines.</source>
        <translation>Выводить CSV (timestamp,raw,dbm,operator,technology) вместо текстовых строк.</translation>
    </message>
    <message>
        <source>%1 dBm</source>
        <translation>%1 дБм</translation>
    </message>
    <message>
        <source>bars %1</source>
        <translation>делений: %1</translation>
    </message>
    <message>
        <source>no signal level</source>
        <translation>нет уровня сигнала</translation>
    </message>
    <message>
        <source>--interval takes seconds from %1 to 86400, not &quot;%2&quot;</source>
        <translation>--interval требует число секунд от %1 до 86400, а не &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--count takes a number of readings, 1 or more, not &quot;%1&quot;</source>
        <translation>--count требует число измерений не меньше 1, а не &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>CliOutput</name>
    <message>
        <source>brenox-cli: standard output is closed: stopping</source>
        <translation>brenox-cli: стандартный вывод закрыт: работа прекращается</translation>
    </message>
</context>
<context>
    <name>CliPasswdVerb</name>
    <message>
        <source>Change the modem&apos;s password.</source>
        <translation>Сменить пароль модема.</translation>
    </message>
    <message>
        <source>The new password from the first line of FILE (else asked twice on the terminal).</source>
        <translation>Новый пароль из первой строки файла FILE (иначе запрашивается дважды в терминале).</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>No new password: use --new-password-file FILE or run on a terminal to be asked</source>
        <translation>Нет нового пароля: укажите --new-password-file FILE или запустите в терминале, чтобы ввести его</translation>
    </message>
    <message>
        <source>New modem password: </source>
        <translation>Новый пароль модема: </translation>
    </message>
    <message>
        <source>New modem password again: </source>
        <translation>Повторите новый пароль модема: </translation>
    </message>
    <message>
        <source>No new password was typed</source>
        <translation>Новый пароль не введён</translation>
    </message>
    <message>
        <source>Passwords are not equal</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>Password changed</source>
        <translation>Пароль изменён</translation>
    </message>
    <message>
        <source>The modem still has the old password.</source>
        <translation>У модема по-прежнему старый пароль.</translation>
    </message>
    <message>
        <source>The modem took the new password: it has the new password now.</source>
        <translation>Модем принял новый пароль: теперь у него новый пароль.</translation>
    </message>
    <message>
        <source>It is not known which password the modem has now (the answer to the change was lost): try the new password first, then the old one.</source>
        <translation>Неизвестно, какой пароль сейчас у модема (ответ на смену пароля потерян): попробуйте сначала новый пароль, затем старый.</translation>
    </message>
</context>
<context>
    <name>CliPassword</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>Modem password: </source>
        <translation>Пароль модема: </translation>
    </message>
    <message>
        <source>No modem password was typed</source>
        <translation>Пароль модема не введён</translation>
    </message>
    <message>
        <source>No modem password: set %1, use --password-file FILE, or run on a terminal to be asked</source>
        <translation>Нет пароля модема: задайте %1, укажите --password-file FILE или запустите в терминале, чтобы ввести его</translation>
    </message>
    <message>
        <source>The modem password is empty</source>
        <translation>Пароль модема пуст</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>it is a folder, not a regular file</source>
        <translation>это папка, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a pipe, not a regular file</source>
        <translation>это канал, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>это устройство, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>это сокет, а не обычный файл</translation>
    </message>
    <message>
        <source>Cannot read %1: its first line is longer than %2 bytes</source>
        <translation>Не удаётся прочитать %1: его первая строка длиннее %2 байт</translation>
    </message>
    <message>
        <source>The modem password cannot be used: %1</source>
        <translation>Пароль модема нельзя использовать: %1</translation>
    </message>
    <message>
        <source>Cannot use %1: it belongs to another user</source>
        <translation>Нельзя использовать %1: файл принадлежит другому пользователю</translation>
    </message>
    <message>
        <source>Cannot use %1: other users can write it (chmod 600 %1)</source>
        <translation>Нельзя использовать %1: другие пользователи могут его изменять (chmod 600 %1)</translation>
    </message>
    <message>
        <source>Warning: other users can read %1 (chmod 600 %1)</source>
        <translation>Внимание: другие пользователи могут читать %1 (chmod 600 %1)</translation>
    </message>
</context>
<context>
    <name>CliPortsVerb</name>
    <message>
        <source>List the serial ports with their descriptions.</source>
        <translation>Показать COM-порты с описаниями.</translation>
    </message>
    <message>
        <source>No serial ports found. A port the system does not list (a pseudo-terminal) can still be named by its path.</source>
        <translation>COM-порты не найдены. Порт, которого нет в списке системы (псевдотерминал), можно указать по пути.</translation>
    </message>
</context>
<context>
    <name>CliProgress</name>
    <message>
        <source>%1 KiB/s</source>
        <translation>%1 КиБ/с</translation>
    </message>
    <message>
        <source>%1 B/s</source>
        <translation>%1 Б/с</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
</context>
<context>
    <name>CliReadVerb</name>
    <message>
        <source>Read the modem&apos;s settings into FILE.vcfg, or write them to stdout in the settings file format.</source>
        <translation>Прочитать настройки модема в FILE.vcfg или вывести их в stdout в формате файла настроек.</translation>
    </message>
    <message>
        <source>Write the settings to FILE (replaced whole) instead of stdout.</source>
        <translation>Записать настройки в FILE (файл заменяется целиком) вместо stdout.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Settings saved to %1</source>
        <translation>Настройки сохранены в %1</translation>
    </message>
</context>
<context>
    <name>CliSession</name>
    <message>
        <source>Interrupted: stopping and closing the link...</source>
        <translation>Прервано: остановка и закрытие связи...</translation>
    </message>
    <message>
        <source>Cannot write the log %1: %2</source>
        <translation>Не удаётся записать журнал %1: %2</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Прервано</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>The modem refused the login: %1</source>
        <translation>Модем отклонил вход: %1</translation>
    </message>
    <message>
        <source>The password may have been changed by the last password change, whose answer was lost.</source>
        <translation>Возможно, пароль уже изменён последней сменой пароля, ответ на которую потерян.</translation>
    </message>
    <message>
        <source>The log %1 is incomplete: %2</source>
        <translation>Журнал %1 записан не полностью: %2</translation>
    </message>
</context>
<context>
    <name>CliSettingsDiff</name>
    <message>
        <source>KEY</source>
        <translation>КЛЮЧ</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>НАЗВАНИЕ</translation>
    </message>
    <message>
        <source>MODEM</source>
        <translation>МОДЕМ</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ФАЙЛ</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(пусто)</translation>
    </message>
</context>
<context>
    <name>CliSettingsFile</name>
    <message>
        <source>%1: no such file</source>
        <translation>%1: файл не найден</translation>
    </message>
    <message>
        <source>%1: not a file</source>
        <translation>%1: это не файл</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 is not a settings file: it names no setting of the modem</source>
        <translation>%1 не является файлом настроек: в нём нет ни одной настройки модема</translation>
    </message>
    <message>
        <source>%1: not writable</source>
        <translation>%1: запись запрещена</translation>
    </message>
    <message>
        <source>%1 exists and is not a settings file; it is left as it is</source>
        <translation>%1 существует и не является файлом настроек; он оставлен без изменений</translation>
    </message>
    <message>
        <source>%1: cannot write into the folder %2</source>
        <translation>%1: нельзя записать в папку %2</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, строка %2: %3</translation>
    </message>
    <message>
        <source>%1 is not a settings file: it holds no setting</source>
        <translation>%1 не является файлом настроек: в нём нет ни одной настройки</translation>
    </message>
    <message>
        <source>%1 is not a settings file: %2</source>
        <translation>%1 не является файлом настроек: %2</translation>
    </message>
</context>
<context>
    <name>CliVersionVerb</name>
    <message>
        <source>Show the program&apos;s version.</source>
        <translation>Показать версию программы.</translation>
    </message>
</context>
<context>
    <name>CliWriteVerb</name>
    <message>
        <source>Write the settings of FILE.vcfg into the modem.</source>
        <translation>Записать настройки из FILE.vcfg в модем.</translation>
    </message>
    <message>
        <source>Read the settings back after writing and compare them with the file.</source>
        <translation>После записи прочитать настройки и сравнить с файлом.</translation>
    </message>
    <message>
        <source>Only read the modem and show what the write would change; write nothing.</source>
        <translation>Только прочитать модем и показать, что изменит запись; ничего не записывать.</translation>
    </message>
    <message>
        <source>--verify and --dry-run exclude each other</source>
        <translation>--verify и --dry-run несовместимы</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Dry run: the modem already holds every value of the file; nothing was written</source>
        <translation>Пробный запуск: в модеме уже все значения из файла; ничего не записано</translation>
    </message>
    <message>
        <source>Dry run: nothing was written</source>
        <translation>Пробный запуск: ничего не записано</translation>
    </message>
    <message>
        <source>Done: every value read back matches the file</source>
        <translation>Выполнено: все прочитанные значения совпадают с файлом</translation>
    </message>
    <message>
        <source>Verification failed: the modem holds other values for %1</source>
        <translation>Проверка не пройдена: в модеме другие значения для %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message>
        <source>Compare with Modem</source>
        <translation>Сравнение с модемом</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) differ between the modem and the form.</source>
        <translation>
            <numerusform>%n настройка в модеме отличается от формы.</numerusform>
            <numerusform>%n настройки в модеме отличаются от формы.</numerusform>
            <numerusform>%n настроек в модеме отличаются от формы.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Take Modem Values</source>
        <translation>&amp;Взять значения модема</translation>
    </message>
    <message>
        <source>&amp;Write Form Values</source>
        <translation>З&amp;аписать значения формы</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>За&amp;крыть</translation>
    </message>
</context>
<context>
    <name>CompareModel</name>
    <message>
        <source>Setting</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>Connection Configuration</source>
        <translation>Настройка подключения</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>57600</source>
        <translation>57600</translation>
    </message>
    <message>
        <source>115200</source>
        <translation>115200</translation>
    </message>
    <message>
        <source>Port name or device path</source>
        <translation>Имя порта или путь к устройству</translation>
    </message>
    <message>
        <source>Password is not entered</source>
        <translation>Не введён пароль</translation>
    </message>
    <message>
        <source>Meter password is not entered</source>
        <translation>Не введён пароль счётчика</translation>
    </message>
    <message>
        <source>Meter password must be 8 symbols long</source>
        <translation>Пароль счётчика должен состоять из 8 символов</translation>
    </message>
    <message>
        <source>No serial port selected</source>
        <translation>Не выбран COM-порт</translation>
    </message>
    <message>
        <source>Address or host name</source>
        <translation>Адрес или имя узла</translation>
    </message>
    <message>
        <source>No address or host name entered</source>
        <translation>Не введён адрес или имя узла</translation>
    </message>
    <message>
        <source>Not an IP address or a host name</source>
        <translation>Это не IP-адрес и не имя узла</translation>
    </message>
    <message>
        <source>Site or known modem</source>
        <translation>Объект или известный модем</translation>
    </message>
    <message>
        <source>Saved sites and the modems the inventory knows: type a part of a name or connection to filter, pick one to fill in the form</source>
        <translation>Сохранённые объекты и модемы из учёта: введите часть имени или подключения для отбора, выберите строку, чтобы заполнить форму</translation>
    </message>
    <message>
        <source>Save &amp;Site...</source>
        <translation>Сохранить &amp;объект...</translation>
    </message>
    <message>
        <source>saved site</source>
        <translation>сохранённый объект</translation>
    </message>
    <message>
        <source>last reached %1</source>
        <translation>последняя связь %1</translation>
    </message>
    <message>
        <source>Save Site</source>
        <translation>Сохранение объекта</translation>
    </message>
    <message>
        <source>Name of the site (&quot;Substation 14&quot;):</source>
        <translation>Название объекта («Подстанция 14»):</translation>
    </message>
    <message>
        <source>Remember the modem password for %1 in the system&apos;s keyring?</source>
        <translation>Запомнить пароль модема для объекта %1 в системной связке ключей?</translation>
    </message>
    <message>
        <source>It is never written to the preferences file.</source>
        <translation>В файл параметров он не записывается.</translation>
    </message>
    <message>
        <source>Modem &amp;Password</source>
        <translation>Пароль &amp;модема</translation>
    </message>
    <message>
        <source>Se&amp;rial port</source>
        <translation>COM-по&amp;рт</translation>
    </message>
    <message>
        <source>Serial port se&amp;lection</source>
        <translation>&amp;Выбор COM-порта</translation>
    </message>
    <message>
        <source>Op&amp;tical Port</source>
        <translation>Опти&amp;ческий порт</translation>
    </message>
    <message>
        <source>&amp;Meter Password</source>
        <translation>П&amp;ароль счётчика</translation>
    </message>
    <message>
        <source>&amp;Dialup</source>
        <translation>&amp;Дозвон (CSD)</translation>
    </message>
    <message>
        <source>Modem port s&amp;election</source>
        <translation>&amp;Порт модема</translation>
    </message>
    <message>
        <source>&amp;Baud Rate</source>
        <translation>&amp;Скорость</translation>
    </message>
    <message>
        <source>Phone &amp;number</source>
        <translation>Номер &amp;телефона</translation>
    </message>
    <message>
        <source>&amp;Internet</source>
        <translation>&amp;Интернет</translation>
    </message>
    <message>
        <source>IP &amp;address</source>
        <translation>&amp;IP-адрес</translation>
    </message>
    <message>
        <source>Port n&amp;umber</source>
        <translation>&amp;Номер порта</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>О&amp;К</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Отм&amp;ена</translation>
    </message>
</context>
<context>
    <name>FirmwareUpgrade</name>
    <message>
        <source>Choose a firmware file first.</source>
        <translation>Сначала выберите файл прошивки.</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>&amp;Firmare file</source>
        <translation>&amp;Прошивка</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>&amp;Reset settings</source>
        <translation>&amp;Сброс настроек</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>Select Firmware file</source>
        <translation>Выбор файла прошивки</translation>
    </message>
    <message>
        <source>Velkora firmware (*.vka)</source>
        <translation>Прошивка Velkora (*.vka)</translation>
    </message>
    <message>
        <source>Update Done</source>
        <translation>Прошивка обновлена</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Update not started</source>
        <translation>Обновление не начато</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Checking the firmware file...</source>
        <translation>Проверка файла прошивки...</translation>
    </message>
    <message>
        <source>Updating the firmware: do not power off the modem...</source>
        <translation>Обновление прошивки: не выключайте питание модема...</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестна</translation>
    </message>
    <message>
        <source>Write the firmware file %1 into the modem?</source>
        <translation>Записать в модем файл прошивки %1?</translation>
    </message>
    <message>
        <source>The file is for hardware %1. The modem has hardware %2 and firmware %3.

The modem&apos;s firmware is erased first. Do not power off the modem or pull its cable until the update is done.</source>
        <translation>Файл предназначен для аппаратной версии %1. Аппаратная версия модема %2, прошивка %3.

Сначала прошивка модема будет стёрта. Не выключайте питание модема и не отсоединяйте кабель, пока обновление не завершится.</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>The firmware update did not finish: %1</source>
        <translation>Обновление прошивки не завершено: %1</translation>
    </message>
    <message>
        <source>The modem may have no complete firmware now. Do not reset it or power it off: run the update again, with this file, until it says &quot;Update Done&quot;.</source>
        <translation>Сейчас в модеме может не быть полной прошивки. Не перезагружайте модем и не выключайте его питание: запустите обновление ещё раз с этим файлом и повторяйте, пока не появится сообщение об успешном обновлении.</translation>
    </message>
    <message>
        <source>Choose the firmware file</source>
        <translation>Выбрать файл прошивки</translation>
    </message>
</context>
<context>
    <name>Info</name>
    <message>
        <source>Hardware ID</source>
        <translation>Аппаратная версия</translation>
    </message>
    <message>
        <source>Software ID</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>Device Model</source>
        <translation>Модель устройства</translation>
    </message>
    <message>
        <source>Network Technology</source>
        <translation>Технология сети</translation>
    </message>
    <message>
        <source>Module Type</source>
        <translation>Тип модуля</translation>
    </message>
    <message>
        <source>Module Software ID</source>
        <translation>Версия ПО модуля</translation>
    </message>
    <message>
        <source>IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>IMSI</source>
        <translation>IMSI</translation>
    </message>
    <message>
        <source>CCID</source>
        <translation>CCID</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Signal Quality</source>
        <translation>Уровень сигнала</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Дата/время</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
</context>
<context>
    <name>InventoryChangesView</name>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;С:</translation>
    </message>
    <message>
        <source>T&amp;o:</source>
        <translation>&amp;По:</translation>
    </message>
    <message>
        <source>&amp;Keys:</source>
        <translation>&amp;Ключи:</translation>
    </message>
    <message>
        <source>now</source>
        <translation>сейчас</translation>
    </message>
    <message>
        <source>all, or APN1, PSW1, ...</source>
        <translation>все или APN1, PSW1, ...</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>По&amp;казать</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Было</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Стало</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>Кем</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n изменение</numerusform>
            <numerusform>%n изменения</numerusform>
            <numerusform>%n изменений</numerusform>
        </translation>
    </message>
    <message>
        <source>No inventory is open.</source>
        <translation>База учёта не открыта.</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>(sealed)</source>
        <translation>(зашифровано)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(нет)</translation>
    </message>
    <message>
        <source>window</source>
        <translation>окно</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>командная строка</translation>
    </message>
    <message>
        <source>batch run</source>
        <translation>пакетный запуск</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>role %1</source>
        <translation>роль %1</translation>
    </message>
    <message>
        <source>The inventory is busy; try again.</source>
        <translation>База учёта занята; повторите запрос.</translation>
    </message>
</context>
<context>
    <name>InventoryModel</name>
    <message>
        <source>done</source>
        <translation>выполнено</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>отказ</translation>
    </message>
    <message>
        <source>link failed</source>
        <translation>нет связи</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>отменено</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>%1 dBm</source>
        <translation>%1 дБм</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Модем</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Аппаратная версия</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Last reached</source>
        <translation>Последняя связь</translation>
    </message>
    <message>
        <source>Last outcome</source>
        <translation>Последний результат</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Сигнал</translation>
    </message>
    <message>
        <source>Differs from template</source>
        <translation>Отличия от шаблона</translation>
    </message>
    <message>
        <source>Two modems were recorded under this identity: %1</source>
        <translation>Под этим идентификатором записаны два модема: %1</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>вход отклонён</translation>
    </message>
    <message>
        <source>mismatch</source>
        <translation>несовпадение</translation>
    </message>
</context>
<context>
    <name>InventoryWindow</name>
    <message>
        <source>Inventory</source>
        <translation>Учёт модемов</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Фильтр:</translation>
    </message>
    <message>
        <source>modem, name, firmware, ...</source>
        <translation>модем, имя, прошивка, ...</translation>
    </message>
    <message>
        <source>Template: none</source>
        <translation>Шаблон: нет</translation>
    </message>
    <message>
        <source>Template: %1</source>
        <translation>Шаблон: %1</translation>
    </message>
    <message>
        <source>&amp;Template...</source>
        <translation>&amp;Шаблон...</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>История модема %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>&amp;Load into Form</source>
        <translation>&amp;Загрузить в форму</translation>
    </message>
    <message>
        <source>Put this snapshot&apos;s values into the main window&apos;s form as an unsaved change</source>
        <translation>Перенести значения этого снимка в форму главного окна как несохранённое изменение</translation>
    </message>
    <message numerus="yes">
        <source>%n modem(s) in %1</source>
        <translation>
            <numerusform>%n модем в %1</numerusform>
            <numerusform>%n модема в %1</numerusform>
            <numerusform>%n модемов в %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The template %1 cannot be read: %2</source>
        <translation>Не удаётся прочитать шаблон %1: %2</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Settings files (*.vcfg);;All files (*)</source>
        <translation>Файлы настроек (*.vcfg);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Чтение</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервная копия</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>Password change</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>Default settings</source>
        <translation>Настройки по умолчанию</translation>
    </message>
    <message>
        <source>Signal reading</source>
        <translation>Измерение сигнала</translation>
    </message>
    <message>
        <source>Batch run</source>
        <translation>Пакетный запуск</translation>
    </message>
    <message>
        <source>window</source>
        <translation>окно</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>командная строка</translation>
    </message>
    <message>
        <source>batch run</source>
        <translation>пакетный запуск</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>Since the last snapshot</source>
        <translation>После последнего снимка</translation>
    </message>
    <message numerus="yes">
        <source>%n operation(s)</source>
        <translation>
            <numerusform>%n операция</numerusform>
            <numerusform>%n операции</numerusform>
            <numerusform>%n операций</numerusform>
        </translation>
    </message>
    <message>
        <source>Snapshot after a read</source>
        <translation>Снимок после чтения</translation>
    </message>
    <message>
        <source>Snapshot after a verified write</source>
        <translation>Снимок после проверенной записи</translation>
    </message>
    <message>
        <source>Snapshot of a backup</source>
        <translation>Снимок резервной копии</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Снимок</translation>
    </message>
    <message numerus="yes">
        <source>first snapshot, %n key(s)</source>
        <translation>
            <numerusform>первый снимок, %n ключ</numerusform>
            <numerusform>первый снимок, %n ключа</numerusform>
            <numerusform>первый снимок, %n ключей</numerusform>
        </translation>
    </message>
    <message>
        <source>nothing changed</source>
        <translation>без изменений</translation>
    </message>
    <message>
        <source>changed: %1</source>
        <translation>изменено: %1</translation>
    </message>
    <message>
        <source>(removed)</source>
        <translation>(удалено)</translation>
    </message>
    <message>
        <source>Changed against the snapshot before</source>
        <translation>Изменено по сравнению с предыдущим снимком</translation>
    </message>
    <message>
        <source>role %1</source>
        <translation>роль %1</translation>
    </message>
    <message>
        <source>&amp;Modems</source>
        <translation>&amp;Модемы</translation>
    </message>
    <message>
        <source>&amp;Changes</source>
        <translation>&amp;Изменения</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n modem(s) shown, in %2</source>
        <translation>
            <numerusform>показано %1 из %n модема, в %2</numerusform>
            <numerusform>показано %1 из %n модемов, в %2</numerusform>
            <numerusform>показано %1 из %n модемов, в %2</numerusform>
        </translation>
    </message>
    <message>
        <source>(not kept)</source>
        <translation>(не сохранено)</translation>
    </message>
    <message>
        <source>(sealed)</source>
        <translation>(зашифровано)</translation>
    </message>
    <message>
        <source>&amp;No Template</source>
        <translation>&amp;Без шаблона</translation>
    </message>
</context>
<context>
    <name>KnownModems</name>
    <message>
        <source>The system&apos;s keyring could not keep the password: %1</source>
        <translation>Системная связка ключей не смогла сохранить пароль: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Brenox</source>
        <translation>Brenox</translation>
    </message>
    <message>
        <source>Connection Status: Disconnected</source>
        <translation>Состояние: отключено</translation>
    </message>
    <message>
        <source>Connection Time: 0</source>
        <translation>Время подключения: 0</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Any Phone Number</source>
        <translation>Любой номер</translation>
    </message>
    <message>
        <source>Phone Group</source>
        <translation>Группа номеров</translation>
    </message>
    <message>
        <source>Modem Mode</source>
        <translation>Режим модема</translation>
    </message>
    <message>
        <source>Server 1</source>
        <translation>Сервер 1</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Server 2</source>
        <translation>Сервер 2</translation>
    </message>
    <message>
        <source>Client Mode</source>
        <translation>Режим клиента</translation>
    </message>
    <message>
        <source>Tcp Listen port</source>
        <translation>Порт сервера TCP</translation>
    </message>
    <message>
        <source>Allowed IP Adresses</source>
        <translation>Разрешённые IP-адреса</translation>
    </message>
    <message>
        <source>Server Mode</source>
        <translation>Режим сервера</translation>
    </message>
    <message>
        <source>Maximun TCP Packet Size</source>
        <translation>Макс. размер пакета TCP</translation>
    </message>
    <message>
        <source>(1..1024 bytes)</source>
        <translation>(1..1024 байт)</translation>
    </message>
    <message>
        <source>Packet Data Timeout</source>
        <translation>Тайм-аут сборки пакета</translation>
    </message>
    <message>
        <source>(1..9999 ms)</source>
        <translation>(1..9999 мс)</translation>
    </message>
    <message>
        <source>Socket Reconnection Interval</source>
        <translation>Интервал переподключения</translation>
    </message>
    <message>
        <source>(1..65535 sec)</source>
        <translation>(1..65535 с)</translation>
    </message>
    <message>
        <source>Disconnection Timeout on No Data</source>
        <translation>Отключение при простое</translation>
    </message>
    <message>
        <source>(0..99 min)</source>
        <translation>(0..99 мин)</translation>
    </message>
    <message>
        <source>SIM Card</source>
        <translation>SIM</translation>
    </message>
    <message>
        <source>SIM1</source>
        <translation>SIM1</translation>
    </message>
    <message>
        <source>Main SIM card</source>
        <translation>Основная SIM-карта</translation>
    </message>
    <message>
        <source>SIM2</source>
        <translation>SIM2</translation>
    </message>
    <message>
        <source>Allow Rouming</source>
        <translation>Разрешить роуминг</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>PIN code</source>
        <translation>PIN-код</translation>
    </message>
    <message>
        <source>2G/3G Priority</source>
        <translation>Приоритет 2G/3G</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>2G</source>
        <translation>2G</translation>
    </message>
    <message>
        <source>3G</source>
        <translation>3G</translation>
    </message>
    <message>
        <source>Enable SIM Card</source>
        <translation>Включить SIM-карту</translation>
    </message>
    <message>
        <source>SIM card change interval</source>
        <translation>Интервал смены SIM-карты</translation>
    </message>
    <message>
        <source>5..1440 min</source>
        <translation>5..1440 мин</translation>
    </message>
    <message>
        <source>Main SIM card return interval</source>
        <translation>Возврат на основную SIM через</translation>
    </message>
    <message>
        <source>PING</source>
        <translation>PING</translation>
    </message>
    <message>
        <source>Check Interval</source>
        <translation>Интервал проверки</translation>
    </message>
    <message>
        <source>1..255min</source>
        <translation>1..255 мин</translation>
    </message>
    <message>
        <source>Enable TCP socket check</source>
        <translation>Проверять соединение TCP</translation>
    </message>
    <message>
        <source>Enable checking IP addresses of DNS servers</source>
        <translation>Проверять IP-адреса DNS-серверов</translation>
    </message>
    <message>
        <source>Enable PING check</source>
        <translation>Проверять связь по PING</translation>
    </message>
    <message>
        <source>dns.google</source>
        <translation>dns.google</translation>
    </message>
    <message>
        <source>one.one.one.one</source>
        <translation>one.one.one.one</translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation>Интерфейсы</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Интерфейс</translation>
    </message>
    <message>
        <source>RS232</source>
        <translation>RS232</translation>
    </message>
    <message>
        <source>Main Interface</source>
        <translation>Основной интерфейс</translation>
    </message>
    <message>
        <source>RS485(RS422)</source>
        <translation>RS485(RS422)</translation>
    </message>
    <message>
        <source>Interface Commutation</source>
        <translation>Коммутация интерфейсов</translation>
    </message>
    <message>
        <source>Auxiliary Interface Off</source>
        <translation>Дополнительный выключен</translation>
    </message>
    <message>
        <source>Both Interfaces On</source>
        <translation>Оба включены</translation>
    </message>
    <message>
        <source>Bridge Mode Between Interfaces</source>
        <translation>Мост между интерфейсами</translation>
    </message>
    <message>
        <source>Port Speed, bit/sec</source>
        <translation>Скорость порта, бит/с</translation>
    </message>
    <message>
        <source>600</source>
        <translation>600</translation>
    </message>
    <message>
        <source>1200</source>
        <translation>1200</translation>
    </message>
    <message>
        <source>2400</source>
        <translation>2400</translation>
    </message>
    <message>
        <source>4800</source>
        <translation>4800</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>14400</source>
        <translation>14400</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>57600</source>
        <translation>57600</translation>
    </message>
    <message>
        <source>115200</source>
        <translation>115200</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Биты данных</translation>
    </message>
    <message>
        <source>5 bit</source>
        <translation>5 бит</translation>
    </message>
    <message>
        <source>6 bit</source>
        <translation>6 бит</translation>
    </message>
    <message>
        <source>7 bit</source>
        <translation>7 бит</translation>
    </message>
    <message>
        <source>8 bit</source>
        <translation>8 бит</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Чётность</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Чётная</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Нечётная</translation>
    </message>
    <message>
        <source>Space 0</source>
        <translation>Всегда 0</translation>
    </message>
    <message>
        <source>Mark 1</source>
        <translation>Всегда 1</translation>
    </message>
    <message>
        <source>No Parity</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Stop Bits</source>
        <translation>Стоп-биты</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>1.5</source>
        <translation>1,5</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Phone Book</source>
        <translation>Телефоны</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>Номер телефона</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Интернет</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>CSD</source>
        <translation>CSD</translation>
    </message>
    <message>
        <source>Restart/Time</source>
        <translation>Рестарт</translation>
    </message>
    <message>
        <source>Interval Timer</source>
        <translation>Интервальный таймер</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Reset Period</source>
        <translation>Период перезапуска</translation>
    </message>
    <message>
        <source>1..99 hour(s)</source>
        <translation>1..99 ч</translation>
    </message>
    <message>
        <source>Daily Timer</source>
        <translation>Суточный таймер</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Reset Time (hh:mm)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Время перезапуска (чч:мм)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Phone Number to Reset</source>
        <translation>Перезапуск звонком</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>Часовой пояс</translation>
    </message>
    <message>
        <source>NTP Server1: IP Address</source>
        <translation>NTP-сервер 1: IP-адрес</translation>
    </message>
    <message>
        <source>NTP Server2: IP Address</source>
        <translation>NTP-сервер 2: IP-адрес</translation>
    </message>
    <message>
        <source>NTP Server3: IP Address</source>
        <translation>NTP-сервер 3: IP-адрес</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Расписание</translation>
    </message>
    <message>
        <source>Exit sleep mode by schedule</source>
        <translation>Выход из спящего режима по расписанию</translation>
    </message>
    <message>
        <source>Network operation period (hh:mm)</source>
        <translation>Время работы в сети (чч:мм)</translation>
    </message>
    <message>
        <source>Period (hh:mm)</source>
        <translation>Период (чч:мм)</translation>
    </message>
    <message>
        <source>Time (Enable Event hh:mm)</source>
        <translation>Время включения (чч:мм)</translation>
    </message>
    <message>
        <source>Time1</source>
        <translation>Время 1</translation>
    </message>
    <message>
        <source>Every Day</source>
        <translation>Каждый день</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>17</source>
        <translation>17</translation>
    </message>
    <message>
        <source>18</source>
        <translation>18</translation>
    </message>
    <message>
        <source>19</source>
        <translation>19</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>21</source>
        <translation>21</translation>
    </message>
    <message>
        <source>22</source>
        <translation>22</translation>
    </message>
    <message>
        <source>23</source>
        <translation>23</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>26</source>
        <translation>26</translation>
    </message>
    <message>
        <source>27</source>
        <translation>27</translation>
    </message>
    <message>
        <source>28</source>
        <translation>28</translation>
    </message>
    <message>
        <source>29</source>
        <translation>29</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>31</source>
        <translation>31</translation>
    </message>
    <message>
        <source>Last Day of Month</source>
        <translation>Конец месяца</translation>
    </message>
    <message>
        <source>Time2</source>
        <translation>Время 2</translation>
    </message>
    <message>
        <source>Time3</source>
        <translation>Время 3</translation>
    </message>
    <message>
        <source>Time4</source>
        <translation>Время 4</translation>
    </message>
    <message>
        <source>Time5</source>
        <translation>Время 5</translation>
    </message>
    <message>
        <source>Calls / SMS</source>
        <translation>Звонки / SMS</translation>
    </message>
    <message>
        <source>Exit from sleep mode by incoming call</source>
        <translation>Выход из сна по входящему звонку</translation>
    </message>
    <message>
        <source>Phone group</source>
        <translation>Группа номеров</translation>
    </message>
    <message>
        <source>Enter sleep mode by incoming call</source>
        <translation>Переход в сон по входящему звонку</translation>
    </message>
    <message>
        <source>SMS text for sleep mode exit</source>
        <translation>Текст SMS для выхода из сна</translation>
    </message>
    <message>
        <source>start</source>
        <translation>start</translation>
    </message>
    <message>
        <source>SMS text for sleep mode enter</source>
        <translation>Текст SMS для перехода в сон</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>Write Settings</source>
        <translation>Записать настройки</translation>
    </message>
    <message>
        <source>Write Default Settings</source>
        <translation>Записать настройки по умолчанию</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>отключено</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Connection Status: %1</source>
        <translation>Состояние: %1</translation>
    </message>
    <message>
        <source>Connection Time: %1 sec</source>
        <translation>Время подключения: %1 с</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>подключено</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>отключение...</translation>
    </message>
    <message>
        <source>Resetting Modem...</source>
        <translation>Перезагрузка модема...</translation>
    </message>
    <message>
        <source>Writing default Modem settings...</source>
        <translation>Запись настроек модема по умолчанию...</translation>
    </message>
    <message>
        <source>Reading Settings from Modem...</source>
        <translation>Чтение настроек из модема...</translation>
    </message>
    <message>
        <source>Writing Settings from Modem...</source>
        <translation>Запись настроек в модем...</translation>
    </message>
    <message>
        <source>Load Settings file</source>
        <translation>Загрузка файла настроек</translation>
    </message>
    <message>
        <source>Velkora settings (*.vcfg)</source>
        <translation>Настройки Velkora (*.vcfg)</translation>
    </message>
    <message>
        <source>Save Settings file</source>
        <translation>Сохранение файла настроек</translation>
    </message>
    <message>
        <source>Fail to save settings</source>
        <translation>Не удалось сохранить настройки</translation>
    </message>
    <message>
        <source>The file %1 no longer exists; it is removed from the recent files.</source>
        <translation>Файл %1 больше не существует; он удалён из списка последних файлов.</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Несохранённые изменения</translation>
    </message>
    <message>
        <source>The settings in the form have changed since they were last read, loaded or saved.</source>
        <translation>Настройки в форме изменены после последнего чтения, загрузки или сохранения.</translation>
    </message>
    <message>
        <source>Save them to a file first?</source>
        <translation>Сначала сохранить их в файл?</translation>
    </message>
    <message>
        <source>Written, but reading the settings back failed: %1</source>
        <translation>Записано, но прочитать настройки для проверки не удалось: %1</translation>
    </message>
    <message>
        <source>Written, but the modem kept other values for: %1</source>
        <translation>Записано, но в модеме остались другие значения для: %1</translation>
    </message>
    <message>
        <source>Backing up the Modem&apos;s settings...</source>
        <translation>Резервное копирование настроек модема...</translation>
    </message>
    <message>
        <source>Backup failed: %1</source>
        <translation>Ошибка резервного копирования: %1</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервное копирование</translation>
    </message>
    <message>
        <source>The modem&apos;s settings could not be backed up: %1</source>
        <translation>Не удалось сохранить резервную копию настроек модема: %1</translation>
    </message>
    <message>
        <source>Go on without a backup?</source>
        <translation>Продолжить без резервной копии?</translation>
    </message>
    <message>
        <source>Stopped: the modem&apos;s settings were not backed up</source>
        <translation>Остановлено: резервная копия настроек модема не сохранена</translation>
    </message>
    <message>
        <source>Compare with Modem</source>
        <translation>Сравнение с модемом</translation>
    </message>
    <message>
        <source>The modem holds the same settings as the form.</source>
        <translation>Настройки в модеме совпадают с формой.</translation>
    </message>
    <message>
        <source>The form holds the modem&apos;s values</source>
        <translation>В форме значения из модема</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) cannot be shown by the form</source>
        <translation>
            <numerusform>%n настройку нельзя показать в форме</numerusform>
            <numerusform>%n настройки нельзя показать в форме</numerusform>
            <numerusform>%n настроек нельзя показать в форме</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Fail to load settings: %1</source>
        <translation>Не удалось загрузить настройки: %1</translation>
    </message>
    <message>
        <source>The form holds the inventory&apos;s snapshot</source>
        <translation>В форме снимок из базы учёта</translation>
    </message>
    <message>
        <source>Put all of the modem&apos;s settings back to the factory defaults?</source>
        <translation>Вернуть все настройки модема к заводским?</translation>
    </message>
    <message>
        <source>A backup of the modem&apos;s settings is taken first.</source>
        <translation>Сначала будет сделана резервная копия настроек модема.</translation>
    </message>
    <message>
        <source>Automatic Backups are off: no backup will be taken.</source>
        <translation>Автоматическое резервное копирование выключено: копия сделана не будет.</translation>
    </message>
    <message>
        <source>The modem now holds its factory defaults. Read them into the form?</source>
        <translation>В модеме теперь заводские настройки. Прочитать их в форму?</translation>
    </message>
    <message>
        <source>Co&amp;nnection</source>
        <translation>По&amp;дключить</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Отключить</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>&amp;Последние файлы</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>Se&amp;rvice</source>
        <translation>&amp;Сервис</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Инструменты</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>&amp;Load Settings</source>
        <translation>&amp;Загрузить настройки</translation>
    </message>
    <message>
        <source>&amp;Save Settings</source>
        <translation>&amp;Сохранить настройки</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>&amp;Read Settings</source>
        <translation>&amp;Прочитать настройки</translation>
    </message>
    <message>
        <source>&amp;Write Settings</source>
        <translation>&amp;Записать настройки</translation>
    </message>
    <message>
        <source>Write &amp;Default Settings</source>
        <translation>Записать настройки по &amp;умолчанию</translation>
    </message>
    <message>
        <source>&amp;Compare with Modem...</source>
        <translation>&amp;Сравнить с модемом...</translation>
    </message>
    <message>
        <source>&amp;Backups...</source>
        <translation>&amp;Резервные копии...</translation>
    </message>
    <message>
        <source>&amp;Verify After Writing</source>
        <translation>Про&amp;верять после записи</translation>
    </message>
    <message>
        <source>&amp;Automatic Backups</source>
        <translation>&amp;Автоматические резервные копии</translation>
    </message>
    <message>
        <source>Record in &amp;Inventory</source>
        <translation>Записывать в у&amp;чёт модемов</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Информация</translation>
    </message>
    <message>
        <source>Change &amp;Password</source>
        <translation>Сменить &amp;пароль</translation>
    </message>
    <message>
        <source>&amp;Firmware Update</source>
        <translation>&amp;Обновление прошивки</translation>
    </message>
    <message>
        <source>R&amp;eset</source>
        <translation>П&amp;ерезагрузка</translation>
    </message>
    <message>
        <source>&amp;Communication Log</source>
        <translation>&amp;Журнал обмена</translation>
    </message>
    <message>
        <source>&amp;Signal Monitor...</source>
        <translation>&amp;Монитор сигнала...</translation>
    </message>
    <message>
        <source>&amp;Batch...</source>
        <translation>&amp;Пакетная обработка...</translation>
    </message>
    <message>
        <source>In&amp;ventory...</source>
        <translation>&amp;Учёт модемов...</translation>
    </message>
    <message>
        <source>%1 holds &quot;%2&quot;, which is neither an IP address nor a host name.</source>
        <translation>%1: «%2» — это не IP-адрес и не имя узла.</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Не сохранять</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>Pr&amp;eferences...</source>
        <translation>Пара&amp;метры...</translation>
    </message>
    <message>
        <source>Modem Password</source>
        <translation>Пароль модема</translation>
    </message>
    <message>
        <source>Check the modem password in the connection dialog. Trying the same password again may lock the modem.</source>
        <translation>Проверьте пароль модема в окне подключения. Повторные попытки с тем же паролем могут заблокировать модем.</translation>
    </message>
    <message>
        <source>Connection...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Reset Modem</source>
        <translation>Перезагрузка модема</translation>
    </message>
    <message>
        <source>Restart the modem now?</source>
        <translation>Перезагрузить модем сейчас?</translation>
    </message>
    <message>
        <source>The modem stops its work while it restarts, and the link to it drops.</source>
        <translation>На время перезагрузки модем прекращает работу, и связь с ним обрывается.</translation>
    </message>
    <message>
        <source>The write stopped part of the way: %1</source>
        <translation>Запись прервана на полпути: %1</translation>
    </message>
    <message>
        <source>Write the settings again once the link is sound.</source>
        <translation>Запишите настройки ещё раз, когда связь восстановится.</translation>
    </message>
    <message>
        <source>Write back the backup taken just before the write (%1)?</source>
        <translation>Записать обратно резервную копию, сделанную перед записью (%1)?</translation>
    </message>
    <message>
        <source>Write the Backup Back</source>
        <translation>Записать копию обратно</translation>
    </message>
    <message>
        <source>Writing the backup back to the Modem...</source>
        <translation>Запись резервной копии обратно в модем...</translation>
    </message>
    <message>
        <source>The backup is written back: the modem holds its settings from before the write</source>
        <translation>Резервная копия записана обратно: в модеме настройки, бывшие до записи</translation>
    </message>
    <message>
        <source>Values the form cannot show: %1</source>
        <translation>Значения, которые нельзя показать в форме: %1</translation>
    </message>
    <message>
        <source>Keys the form does not know: %1</source>
        <translation>Ключи, неизвестные форме: %1</translation>
    </message>
    <message>
        <source>They are kept as they are and written back with the other settings.</source>
        <translation>Они сохраняются как есть и записываются обратно вместе с остальными настройками.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>За&amp;крыть</translation>
    </message>
    <message>
        <source>Another modem on this connection: IMEI %1 (before: %2)</source>
        <translation>Другой модем на этом соединении: IMEI %1 (до этого: %2)</translation>
    </message>
    <message>
        <source>Meter Password</source>
        <translation>Пароль счётчика</translation>
    </message>
    <message>
        <source>Check the meter password in the connection dialog. Trying the same password again may lock the meter&apos;s optical port.</source>
        <translation>Проверьте пароль счётчика в окне подключения. Повторные попытки с тем же паролем могут заблокировать оптический порт счётчика.</translation>
    </message>
</context>
<context>
    <name>OutcomeText</name>
    <message>
        <source>The modem refused the password</source>
        <translation>Модем не принял пароль</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>PasswordChangeDlg</name>
    <message>
        <source>Change Password</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>&amp;New Password</source>
        <translation>&amp;Новый пароль</translation>
    </message>
    <message>
        <source>C&amp;onfirm Password</source>
        <translation>&amp;Повтор пароля</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Сменить</translation>
    </message>
    <message>
        <source>Passwords are not equal</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>Changing Password...</source>
        <translation>Смена пароля...</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
</context>
<context>
    <name>PhoneBook</name>
    <message>
        <source>+79XXXXXXXXX</source>
        <translation>+79XXXXXXXXX</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Offered in the connection dialog for a meter&apos;s optical port; kept in the system&apos;s keyring, never in the preferences file. Empty: the meters&apos; factory password.</source>
        <translation>Предлагается в окне подключения для оптического порта счётчика; хранится в системной связке ключей, а не в файле параметров. Пусто — заводской пароль счётчиков.</translation>
    </message>
    <message>
        <source>S&amp;how</source>
        <translation>&amp;Показать</translation>
    </message>
    <message>
        <source>Show or hide the password</source>
        <translation>Показать или скрыть пароль</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Обзор...</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Папка резервных копий</translation>
    </message>
    <message>
        <source>&amp;Record every operation in the inventory</source>
        <translation>&amp;Записывать каждую операцию в учёт модемов</translation>
    </message>
    <message>
        <source>An SQLite file, or a PostgreSQL URL postgresql://USER@HOST:PORT/DATABASE (no password in it: libpq finds it in ~/.pgpass). Empty: the file in your data folder.</source>
        <translation>Файл SQLite или URL PostgreSQL postgresql://USER@HOST:PORT/DATABASE (без пароля: libpq находит его в ~/.pgpass). Пусто — файл в папке данных пользователя.</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Язык:</translation>
    </message>
    <message>
        <source>Default &amp;meter password:</source>
        <translation>Пароль &amp;счётчика по умолчанию:</translation>
    </message>
    <message>
        <source>Backup &amp;folder:</source>
        <translation>Папка &amp;резервных копий:</translation>
    </message>
    <message>
        <source>&amp;Inventory:</source>
        <translation>&amp;Учёт модемов:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>О&amp;К</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>The system&apos;s keyring could not keep it: %1</source>
        <translation>Системная связка ключей не смогла его сохранить: %1</translation>
    </message>
    <message>
        <source>The default meter password was not kept. %1</source>
        <translation>Пароль счётчика по умолчанию не сохранён. %1</translation>
    </message>
    <message>
        <source>The inventory cannot be used: %1</source>
        <translation>Учёт модемов нельзя использовать: %1</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>as the link sets it (10 s)</source>
        <translation>как задано для связи (10 с)</translation>
    </message>
    <message>
        <source>Answer time-out over &amp;TCP:</source>
        <translation>Тайм-аут ответа по &amp;TCP:</translation>
    </message>
    <message>
        <source>Answer time-out over &amp;dial-up:</source>
        <translation>Тайм-аут ответа при &amp;дозвоне:</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Progress</source>
        <translation>Выполнение</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Отмена...</translation>
    </message>
</context>
<context>
    <name>SignalMonitor</name>
    <message>
        <source>No reading yet</source>
        <translation>Измерений пока нет</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message>
        <source>Level unknown</source>
        <translation>Уровень неизвестен</translation>
    </message>
    <message>
        <source>Modem reports &quot;%1&quot;</source>
        <translation>Модем сообщает &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Monitoring: a reading every %1 s.</source>
        <translation>Мониторинг: измерение каждые %1 с.</translation>
    </message>
    <message>
        <source>Last reading at %1.</source>
        <translation>Последнее измерение в %1.</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Остановлено: %1</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Остановлено.</translation>
    </message>
    <message>
        <source>Press Start to poll the modem.</source>
        <translation>Нажмите &quot;Пуск&quot;, чтобы опрашивать модем.</translation>
    </message>
    <message>
        <source>Signal Monitor</source>
        <translation>Монитор сигнала</translation>
    </message>
    <message>
        <source>&amp;Interval:</source>
        <translation>&amp;Интервал:</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Стоп</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>&amp;Экспорт CSV...</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>Оператор:</translation>
    </message>
    <message>
        <source>Technology:</source>
        <translation>Технология сети:</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Минимум:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Максимум:</translation>
    </message>
    <message>
        <source>Average:</source>
        <translation>Среднее:</translation>
    </message>
    <message>
        <source>Readings:</source>
        <translation>Измерений:</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n reading(s) to %1.</source>
        <translation>
            <numerusform>Экспортировано %n измерение в %1.</numerusform>
            <numerusform>Экспортировано %n измерения в %1.</numerusform>
            <numerusform>Экспортировано %n измерений в %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Export failed: %1</source>
        <translation>Ошибка экспорта: %1</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Экспорт CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>VBatchComeBack</name>
    <message>
        <source>&quot;%1&quot; is not a time such as 10m, 90s or 1h</source>
        <translation>&quot;%1&quot; — не время вида 10m, 90s или 1h</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time from 1 ms to 24 h</source>
        <translation>&quot;%1&quot; — не время от 1 мс до 24 ч</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 ч</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>did not come back within %1 after reset</source>
        <translation>не вернулся в течение %1 после перезапуска</translation>
    </message>
</context>
<context>
    <name>VBatchHaltRule</name>
    <message>
        <source>&quot;%1&quot; is not a share from 0% to 100%</source>
        <translation>&quot;%1&quot; — не доля от 0% до 100%</translation>
    </message>
    <message>
        <source>halted after wave %1: %2 of %3 changed modems failed, %4 % &gt; %5 %</source>
        <translation>остановлено после волны %1: ошибкой закончились %2 из %3 изменённых модемов, %4 % &gt; %5 %</translation>
    </message>
</context>
<context>
    <name>VBatchModel</name>
    <message>
        <source>%1 (attempt %2 in %3 s)</source>
        <translation>%1 (попытка %2 через %3 с)</translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>выполнено: %n</numerusform>
            <numerusform>выполнено: %n</numerusform>
            <numerusform>выполнено: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>с ошибкой: %n</numerusform>
            <numerusform>с ошибкой: %n</numerusform>
            <numerusform>с ошибкой: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n running</source>
        <translation>
            <numerusform>выполняется: %n</numerusform>
            <numerusform>выполняется: %n</numerusform>
            <numerusform>выполняется: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <translation>
            <numerusform>ожидает: %n</numerusform>
            <numerusform>ожидает: %n</numerusform>
            <numerusform>ожидает: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cancelled</source>
        <translation>
            <numerusform>отменено: %n</numerusform>
            <numerusform>отменено: %n</numerusform>
            <numerusform>отменено: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>пропущено: %n</numerusform>
            <numerusform>пропущено: %n</numerusform>
            <numerusform>пропущено: %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>не начато: %n</numerusform>
            <numerusform>не начато: %n</numerusform>
            <numerusform>не начато: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Retrying</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Skipped (done earlier)</source>
        <translation>Пропущено (выполнено ранее)</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не начато</translation>
    </message>
    <message>
        <source>%1 (attempt %2)</source>
        <translation>%1 (попытка %2)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Выполнение</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message numerus="yes">
        <source>%n with faults</source>
        <translation>
            <numerusform>%n с ошибками</numerusform>
            <numerusform>%n с ошибками</numerusform>
            <numerusform>%n с ошибками</numerusform>
        </translation>
    </message>
    <message>
        <source>Fault</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>строка %1</translation>
    </message>
</context>
<context>
    <name>VBatchPlan</name>
    <message>
        <source>no step chosen</source>
        <translation>не выбран ни один шаг</translation>
    </message>
    <message>
        <source>the number of modems at once must be from 1 to %1</source>
        <translation>число модемов, обрабатываемых одновременно, должно быть от 1 до %1</translation>
    </message>
    <message>
        <source>the number of retries must be from 0 to %1</source>
        <translation>число повторов должно быть от 0 до %1</translation>
    </message>
    <message>
        <source>cannot load the template: %1</source>
        <translation>не удаётся загрузить шаблон: %1</translation>
    </message>
    <message>
        <source>%1: the key &quot;%2&quot; holds characters other than Latin letters, digits and &quot;_&quot;</source>
        <translation>%1: ключ &quot;%2&quot; содержит символы, кроме латинских букв, цифр и &quot;_&quot;</translation>
    </message>
    <message>
        <source>%1: the template holds no settings</source>
        <translation>%1: в шаблоне нет настроек</translation>
    </message>
    <message>
        <source>write and verify need a template or settings columns in the job list</source>
        <translation>для записи и проверки нужен шаблон или столбцы настроек в списке заданий</translation>
    </message>
    <message>
        <source>the firmware step needs a firmware file</source>
        <translation>для обновления прошивки нужен файл прошивки</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the backup step needs a backup folder</source>
        <translation>для резервного копирования нужна папка резервных копий</translation>
    </message>
    <message>
        <source>%1 is not a settings file: it names no setting of the modem</source>
        <translation>%1 не является файлом настроек: в нём нет ни одной настройки модема</translation>
    </message>
    <message>
        <source>the job list %1</source>
        <translation>список заданий %1</translation>
    </message>
    <message>
        <source>the template %1</source>
        <translation>шаблон %1</translation>
    </message>
    <message>
        <source>the firmware file %1</source>
        <translation>файл прошивки %1</translation>
    </message>
    <message>
        <source>the password file %1</source>
        <translation>файл пароля %1</translation>
    </message>
    <message>
        <source>the report %1 is %2: the run would overwrite it; give the report another name</source>
        <translation>отчёт %1 — это %2: запуск перезаписал бы его; дайте отчёту другое имя</translation>
    </message>
    <message>
        <source>the traffic log %1 is %2: the run would write into it; choose another log folder</source>
        <translation>журнал обмена %1 — это %2: запуск писал бы в него; выберите другую папку журналов</translation>
    </message>
    <message>
        <source>%1: cannot use the backup folder: %2</source>
        <translation>%1: папку резервных копий использовать нельзя: %2</translation>
    </message>
    <message>
        <source>%1: cannot use the log folder: %2</source>
        <translation>%1: папку журналов использовать нельзя: %2</translation>
    </message>
    <message>
        <source>the report cannot be written: %1</source>
        <translation>отчёт записать нельзя: %1</translation>
    </message>
    <message>
        <source>the traffic log cannot be written: %1</source>
        <translation>журнал обмена записать нельзя: %1</translation>
    </message>
</context>
<context>
    <name>VBatchReport</name>
    <message>
        <source>a row has no name</source>
        <translation>в строке нет имени</translation>
    </message>
    <message>
        <source>row &quot;%1&quot;: unknown status &quot;%2&quot;</source>
        <translation>строка &quot;%1&quot;: неизвестное состояние &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: a report is written as .csv or .json</source>
        <translation>%1: отчёт записывается только в .csv или .json</translation>
    </message>
    <message>
        <source>%1: cannot write the report: %2</source>
        <translation>%1: не удаётся записать отчёт: %2</translation>
    </message>
    <message>
        <source>%1: cannot read the report: %2</source>
        <translation>%1: не удаётся прочитать отчёт: %2</translation>
    </message>
    <message>
        <source>%1: not a batch report: %2</source>
        <translation>%1: это не отчёт пакетной обработки: %2</translation>
    </message>
    <message>
        <source>%1: not a batch report: empty</source>
        <translation>%1: это не отчёт пакетной обработки: файл пуст</translation>
    </message>
    <message>
        <source>%1: not a batch report: no name and status columns</source>
        <translation>%1: это не отчёт пакетной обработки: нет столбцов name и status</translation>
    </message>
    <message>
        <source>%1:%2: the row has %3 fields, the header %4</source>
        <translation>%1:%2: полей в строке: %3, в заголовке: %4</translation>
    </message>
</context>
<context>
    <name>VBatchReportImport</name>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 на шаге %2</translation>
    </message>
</context>
<context>
    <name>VBatchResult</name>
    <message>
        <source>Done</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Skipped (done earlier)</source>
        <translation>Пропущено (выполнено ранее)</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не начата</translation>
    </message>
</context>
<context>
    <name>VBatchRolloutChoices</name>
    <message>
        <source>Waves: %1</source>
        <translation>Волны: %1</translation>
    </message>
    <message>
        <source>Halt: the share must be from 0% to 100%</source>
        <translation>Остановка: доля должна быть от 0% до 100%</translation>
    </message>
    <message>
        <source>Halt: the number of failed modems must be from 1</source>
        <translation>Остановка: число модемов с ошибкой должно быть от 1</translation>
    </message>
    <message>
        <source>Come back within: %1</source>
        <translation>Возврат в течение: %1</translation>
    </message>
    <message>
        <source>the come-back check needs the reset step</source>
        <translation>проверке возврата нужен шаг перезапуска</translation>
    </message>
    <message>
        <source>restore on failure needs the backup step in the same run</source>
        <translation>восстановлению при ошибке нужен шаг резервного копирования в том же запуске</translation>
    </message>
    <message>
        <source>a pause after a wave needs waves</source>
        <translation>паузе после волны нужны волны</translation>
    </message>
    <message>
        <source>Maintenance window: %1</source>
        <translation>Окно обслуживания: %1</translation>
    </message>
    <message>
        <source>a time zone needs a maintenance window</source>
        <translation>часовому поясу нужно окно обслуживания</translation>
    </message>
</context>
<context>
    <name>VBatchRunRecord</name>
    <message>
        <source>none then, one now</source>
        <translation>тогда не было, теперь есть</translation>
    </message>
    <message>
        <source>one then, none now</source>
        <translation>тогда был, теперь нет</translation>
    </message>
    <message>
        <source>another file or changed since</source>
        <translation>другой файл или изменён с тех пор</translation>
    </message>
    <message>
        <source>the steps (%1 then, %2 now)</source>
        <translation>шаги (тогда %1, теперь %2)</translation>
    </message>
    <message>
        <source>the job list (other rows, connections, settings or new passwords)</source>
        <translation>список заданий (другие строки, подключения, настройки или новые пароли)</translation>
    </message>
    <message>
        <source>the template (%1)</source>
        <translation>шаблон (%1)</translation>
    </message>
    <message>
        <source>the firmware file (%1)</source>
        <translation>файл прошивки (%1)</translation>
    </message>
</context>
<context>
    <name>VBatchRunner</name>
    <message>
        <source>A batch run is going on already</source>
        <translation>Пакетная обработка уже идёт</translation>
    </message>
    <message>
        <source>paused after wave %1 for approval</source>
        <translation>приостановлено после волны %1 для одобрения</translation>
    </message>
    <message>
        <source>the maintenance window %1 ended</source>
        <translation>окно обслуживания %1 закончилось</translation>
    </message>
</context>
<context>
    <name>VBatchStep</name>
    <message>
        <source>Backup</source>
        <translation>Резервная копия</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>unknown step &quot;%1&quot;; the steps are %2</source>
        <translation>неизвестный шаг &quot;%1&quot;; возможные шаги: %2</translation>
    </message>
    <message>
        <source>no step chosen</source>
        <translation>не выбран ни один шаг</translation>
    </message>
</context>
<context>
    <name>VBatchWavePlan</name>
    <message>
        <source>&quot;rest&quot; must be the last wave</source>
        <translation>&quot;rest&quot; должна быть последней волной</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number of modems, a share such as 10% or &quot;rest&quot;</source>
        <translation>&quot;%1&quot; — не число модемов, не доля вида 10% и не &quot;rest&quot;</translation>
    </message>
</context>
<context>
    <name>VBatchWaveProgress</name>
    <message numerus="yes">
        <source>Wave %1 of %2: %3 of %n modem(s) finished, %4 failed</source>
        <translation>
            <numerusform>Волна %1 из %2: закончено %3 из %n модема, с ошибкой %4</numerusform>
            <numerusform>Волна %1 из %2: закончено %3 из %n модемов, с ошибкой %4</numerusform>
            <numerusform>Волна %1 из %2: закончено %3 из %n модемов, с ошибкой %4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n changed modem(s) failed (%2 %)</source>
        <translation>
            <numerusform>ошибкой закончились %1 из %n изменённого модема (%2 %)</numerusform>
            <numerusform>ошибкой закончились %1 из %n изменённых модемов (%2 %)</numerusform>
            <numerusform>ошибкой закончились %1 из %n изменённых модемов (%2 %)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; no halt threshold</source>
        <translation>%1; порог остановки не задан</translation>
    </message>
    <message>
        <source>%1; the run halts above %2 %</source>
        <translation>%1; выполнение остановится при превышении %2 %</translation>
    </message>
</context>
<context>
    <name>VBatchWindow</name>
    <message>
        <source>&quot;%1&quot; is not a window such as 01:00-05:00</source>
        <translation>&quot;%1&quot; — не окно вида 01:00-05:00</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time zone such as Europe/Moscow or UTC</source>
        <translation>&quot;%1&quot; — не часовой пояс вида Europe/Moscow или UTC</translation>
    </message>
</context>
<context>
    <name>VBatchWorker</name>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The traffic log cannot be written: %1</source>
        <translation>Журнал обмена записать нельзя: %1</translation>
    </message>
    <message>
        <source>Another modem answered after reset (IMEI %1, before %2)</source>
        <translation>После перезапуска ответил другой модем (IMEI %1, прежде %2)</translation>
    </message>
    <message>
        <source>Came back after reset with other values in %1</source>
        <translation>Вернулся после перезапуска с другими значениями в %1</translation>
    </message>
    <message>
        <source>; the backup could not be restored: %1</source>
        <translation>; резервную копию восстановить не удалось: %1</translation>
    </message>
    <message numerus="yes">
        <source>The row did not finish within its time limit of %n min</source>
        <translation>
            <numerusform>Строка не завершилась за отведённое время — %n минуту</numerusform>
            <numerusform>Строка не завершилась за отведённое время — %n минуты</numerusform>
            <numerusform>Строка не завершилась за отведённое время — %n минут</numerusform>
        </translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>VChannel</name>
    <message>
        <source>Operation cancelled</source>
        <translation>Операция отменена</translation>
    </message>
    <message>
        <source>Channel closed unexpectedly</source>
        <translation>Канал неожиданно закрыт</translation>
    </message>
    <message>
        <source>Channel read timeout.</source>
        <translation>Тайм-аут чтения из канала.</translation>
    </message>
    <message>
        <source>Channel write timeout.</source>
        <translation>Тайм-аут записи в канал.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>The password may have been changed by the last password change, whose answer was lost.</source>
        <translation>Возможно, пароль уже изменён последней сменой пароля, ответ на которую потерян.</translation>
    </message>
    <message numerus="yes">
        <source>The operation did not finish within its time limit of %n s</source>
        <translation>
            <numerusform>Операция не завершилась за отведённое время — %n секунду</numerusform>
            <numerusform>Операция не завершилась за отведённое время — %n секунды</numerusform>
            <numerusform>Операция не завершилась за отведённое время — %n секунд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Channel read timeout: the answer did not arrive whole within %n s.</source>
        <translation>
            <numerusform>Тайм-аут чтения канала: ответ не пришёл целиком за %n секунду.</numerusform>
            <numerusform>Тайм-аут чтения канала: ответ не пришёл целиком за %n секунды.</numerusform>
            <numerusform>Тайм-аут чтения канала: ответ не пришёл целиком за %n секунд.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VChannelCSD</name>
    <message>
        <source>No response from local modem: %1</source>
        <translation>Нет ответа от локального модема: %1</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Remote modem is not responding</source>
        <translation>Удалённый модем не отвечает</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>Dial failed: %1</source>
        <translation>Ошибка дозвона: %1</translation>
    </message>
    <message>
        <source>unexpected answer &quot;%1&quot;</source>
        <translation>неожиданный ответ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The local modem did not confirm the hang-up (+++, ATH0): the call may still be up. Switch the local modem off or pull its telephone line</source>
        <translation>Местный модем не подтвердил разъединение (+++, ATH0): вызов, возможно, ещё не завершён. Выключите местный модем или отсоедините его телефонную линию</translation>
    </message>
</context>
<context>
    <name>VChannelDirectSerial</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Fail to communicate with the Modem</source>
        <translation>Не удалось связаться с модемом</translation>
    </message>
</context>
<context>
    <name>VChannelOpto</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Transparent mode is enabled but modem still not responding</source>
        <translation>Прозрачный режим включён, но модем по-прежнему не отвечает</translation>
    </message>
    <message>
        <source>Unable to activate transparent mode</source>
        <translation>Не удалось включить прозрачный режим</translation>
    </message>
    <message>
        <source>The meter refused the meter password</source>
        <translation>Счётчик отклонил пароль счётчика</translation>
    </message>
</context>
<context>
    <name>VChannelSocket</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Modem is not responding</source>
        <translation>Модем не отвечает</translation>
    </message>
    <message>
        <source>Server closed connection</source>
        <translation>Сервер закрыл соединение</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>Socket operation timed out</source>
        <translation>Истекло время ожидания подключения</translation>
    </message>
</context>
<context>
    <name>VCommLog</name>
    <message>
        <source>&lt;OUT&gt;:</source>
        <translation>&lt;OUT&gt;:</translation>
    </message>
    <message>
        <source>&lt;IN&gt;:</source>
        <translation>&lt;IN&gt;:</translation>
    </message>
</context>
<context>
    <name>VCommLogDialog</name>
    <message>
        <source>Communication Log</source>
        <translation>Журнал обмена</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Очистить</translation>
    </message>
    <message>
        <source>&amp;Timestamps</source>
        <translation>&amp;Метки времени</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>В &amp;буфер</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>В &amp;файл...</translation>
    </message>
    <message>
        <source>Save Communication Log</source>
        <translation>Сохранение журнала обмена</translation>
    </message>
    <message>
        <source>The log could not be saved to %1: %2</source>
        <translation>Не удалось сохранить журнал в %1: %2</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Текстовые файлы (*.txt)</translation>
    </message>
</context>
<context>
    <name>VConnectionSpec</name>
    <message>
        <source>no connection given</source>
        <translation>не задано подключение</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no serial port after &quot;%2:&quot;</source>
        <translation>&quot;%1&quot;: после &quot;%2:&quot; нет COM-порта</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: an optical connection takes no baud rate, the meter sets it</source>
        <translation>&quot;%1&quot;: для оптического порта скорость не указывается, её задаёт счётчик</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: baud rate &quot;%2&quot; is not one of %3</source>
        <translation>&quot;%1&quot;: скорость &quot;%2&quot; не из списка %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: expected dial:PORT:NUMBER</source>
        <translation>&quot;%1&quot;: ожидается dial:PORT:NUMBER</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no serial port of the local modem</source>
        <translation>&quot;%1&quot;: не указан COM-порт локального модема</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no phone number</source>
        <translation>&quot;%1&quot;: не указан номер телефона</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the phone number holds &quot;%2&quot;, which cannot be dialled</source>
        <translation>&quot;%1&quot;: в номере телефона есть &quot;%2&quot;, а его нельзя набрать</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the phone number has nothing to dial</source>
        <translation>&quot;%1&quot;: в номере телефона нечего набирать</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: expected tcp:[ADDRESS]:PORT</source>
        <translation>&quot;%1&quot;: ожидается tcp:[ADDRESS]:PORT</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: expected tcp:HOST:PORT</source>
        <translation>&quot;%1&quot;: ожидается tcp:HOST:PORT</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no host</source>
        <translation>&quot;%1&quot;: не указан хост</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the host &quot;%2&quot; holds a blank</source>
        <translation>&quot;%1&quot;: в имени хоста &quot;%2&quot; есть пробел</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: TCP port &quot;%2&quot; is not a number from 1 to 65535</source>
        <translation>&quot;%1&quot;: порт TCP &quot;%2&quot; — не число от 1 до 65535</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: unknown kind of connection &quot;%2&quot;; use serial:, opto:, dial: or tcp:</source>
        <translation>&quot;%1&quot;: неизвестный вид подключения &quot;%2&quot;; используйте serial:, opto:, dial: или tcp:</translation>
    </message>
    <message>
        <source>Host &quot;%1&quot; not found: %2</source>
        <translation>Хост &quot;%1&quot; не найден: %2</translation>
    </message>
    <message>
        <source>No connection given</source>
        <translation>Не задано подключение</translation>
    </message>
    <message>
        <source>The meter password cannot be used: %1</source>
        <translation>Пароль счётчика нельзя использовать: %1</translation>
    </message>
    <message>
        <source>The meter password must be %1 characters long</source>
        <translation>Пароль счётчика должен состоять из %1 символов</translation>
    </message>
</context>
<context>
    <name>VCsvReader</name>
    <message>
        <source>the quote opened here is never closed</source>
        <translation>открытая здесь кавычка не закрыта</translation>
    </message>
    <message>
        <source>text after the closing quote of a field; a quote inside a quoted field is written twice (&quot;&quot;)</source>
        <translation>текст после закрывающей кавычки поля; кавычку внутри поля в кавычках записывают дважды (&quot;&quot;)</translation>
    </message>
    <message>
        <source>a quote inside a field that does not begin with one; quote the whole field and write the quote twice (&quot;&quot;)</source>
        <translation>кавычка внутри поля, которое не начинается с кавычки; заключите всё поле в кавычки, а кавычку запишите дважды (&quot;&quot;)</translation>
    </message>
</context>
<context>
    <name>VFileTrust</name>
    <message>
        <source>%1 is a symbolic link to %2: it is not written through; name the file itself if that is the one to write</source>
        <translation>%1 — символическая ссылка на %2: запись через неё не выполняется; если писать нужно туда, укажите сам файл</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 — не обычный файл</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 принадлежит другому пользователю</translation>
    </message>
    <message>
        <source>%1 can be written by other users</source>
        <translation>%1 доступен для записи другим пользователям</translation>
    </message>
    <message>
        <source>the folder %1 is a link placed by another user</source>
        <translation>папка %1 — ссылка, созданная другим пользователем</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>папки %1 не существует</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>папка %1 принадлежит другому пользователю</translation>
    </message>
    <message>
        <source>the folder %1 can be written by other users</source>
        <translation>папка %1 доступна для записи другим пользователям</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: файл не найден</translation>
    </message>
    <message>
        <source>%1 is outside the folder %2 (links followed)</source>
        <translation>%1 находится вне папки %2 (с учётом ссылок)</translation>
    </message>
    <message>
        <source>%1 can be read or written by other users (chmod 600 %1)</source>
        <translation>%1 доступен другим пользователям для чтения или записи (chmod 600 %1)</translation>
    </message>
</context>
<context>
    <name>VFirmwareUpgrade</name>
    <message>
        <source>Fail to read harwave version from firmware file</source>
        <translation>Не удалось прочитать аппаратную версию из файла прошивки</translation>
    </message>
    <message>
        <source>Firmware Update...</source>
        <translation>Обновление прошивки...</translation>
    </message>
    <message>
        <source>Unable to parse Modem hardware version</source>
        <translation>Не удалось разобрать аппаратную версию модема</translation>
    </message>
    <message>
        <source>Unexpected Modem hardware version %1 %2</source>
        <translation>Неподходящая аппаратная версия модема %1 %2</translation>
    </message>
    <message>
        <source>%1 is not a firmware file</source>
        <translation>%1 не является файлом прошивки</translation>
    </message>
    <message>
        <source>The firmware file is larger than %1 MiB</source>
        <translation>Файл прошивки больше %1 МиБ</translation>
    </message>
    <message>
        <source>The update was sent, but the modem does not answer VER after it: %1</source>
        <translation>Обновление передано, но после него модем не отвечает на VER: %1</translation>
    </message>
    <message>
        <source>The update was sent, but the modem now reports hardware version %1, not %2</source>
        <translation>Обновление передано, но теперь модем сообщает аппаратную версию %1, а не %2</translation>
    </message>
    <message>
        <source>The modem contradicts itself: VER reports hardware version %1, INFO (HARD) %2; nothing was erased</source>
        <translation>Ответы модема противоречат друг другу: VER сообщает аппаратную версию %1, INFO (HARD) — %2; ничего не стёрто</translation>
    </message>
    <message>
        <source>The modem may have erased its firmware (ERF went out, its answer did not come): do not reset it or switch it off; run the update again with the same file.</source>
        <translation>Модем, возможно, стёр прошивку (команда ERF отправлена, ответа на неё нет): не перезапускайте и не выключайте его; повторите обновление с тем же файлом.</translation>
    </message>
    <message>
        <source>The modem&apos;s firmware is erased and %1 of %2 blocks were written: the modem has no complete firmware now. Do not reset it or switch it off; run the update again with the same file (see the guide&apos;s firmware recovery).</source>
        <translation>Прошивка модема стёрта, записано блоков: %1 из %2; сейчас у модема нет полной прошивки. Не перезапускайте и не выключайте его; повторите обновление с тем же файлом (см. раздел руководства о восстановлении прошивки).</translation>
    </message>
</context>
<context>
    <name>VInventory</name>
    <message>
        <source>the modem %1 is not in the inventory</source>
        <translation>модема %1 нет в базе учёта</translation>
    </message>
    <message>
        <source>Inventory database %1: %2</source>
        <translation>База учёта %1: %2</translation>
    </message>
    <message>
        <source>Inventory %1: %2</source>
        <translation>База учёта %1: %2</translation>
    </message>
    <message>
        <source>the Qt database driver %1 is not installed</source>
        <translation>драйвер базы данных Qt %1 не установлен</translation>
    </message>
    <message>
        <source>cannot open the database: %1</source>
        <translation>не удаётся открыть базу данных: %1</translation>
    </message>
    <message>
        <source>the server refused the connection or the login as %1: %2</source>
        <translation>сервер отказал в подключении или во входе для %1: %2</translation>
    </message>
    <message>
        <source>the local user</source>
        <translation>локального пользователя</translation>
    </message>
    <message>
        <source>this is not an inventory database (%1)</source>
        <translation>это не база учёта (%1)</translation>
    </message>
    <message>
        <source>The inventory is not open.</source>
        <translation>База учёта не открыта.</translation>
    </message>
    <message>
        <source>the server cannot be reached: %1</source>
        <translation>сервер недоступен: %1</translation>
    </message>
    <message>
        <source>this is a folder, not a database file</source>
        <translation>это папка, а не файл базы данных</translation>
    </message>
    <message>
        <source>cannot create the database file: %1</source>
        <translation>не удаётся создать файл базы данных: %1</translation>
    </message>
    <message>
        <source>%1 modems are named &quot;%2&quot;; give the IMEI</source>
        <translation>модемов с именем &quot;%2&quot;: %1; укажите IMEI</translation>
    </message>
    <message>
        <source>no modem &quot;%1&quot; in the inventory</source>
        <translation>модема &quot;%1&quot; нет в базе учёта</translation>
    </message>
    <message>
        <source>the modem %1 has no snapshot taken at or before %2</source>
        <translation>у модема %1 нет снимка на %2 или раньше</translation>
    </message>
    <message>
        <source>the modem %1 has no snapshot</source>
        <translation>у модема %1 нет снимков</translation>
    </message>
    <message>
        <source>prune must keep at least one snapshot per modem</source>
        <translation>при удалении нужно оставить хотя бы один снимок каждого модема</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>%1: not named IDENTITY-yyyyMMdd-HHmmss.vcfg</source>
        <translation>%1: имя не вида IDENTITY-yyyyMMdd-HHmmss.vcfg</translation>
    </message>
    <message>
        <source>%1 cannot be merged into itself</source>
        <translation>%1 нельзя объединить с самим собой</translation>
    </message>
    <message>
        <source>the disk is full (%1 bytes free on %2)</source>
        <translation>диск заполнен (свободно %1 байт на %2)</translation>
    </message>
    <message>
        <source>another program holds the inventory&apos;s write lock (waited %1 s): %2</source>
        <translation>другая программа удерживает блокировку записи базы учёта (ожидание %1 с): %2</translation>
    </message>
    <message>
        <source>cancelled: the program is ending</source>
        <translation>отменено: программа завершается</translation>
    </message>
    <message>
        <source>the inventory&apos;s schema is version %1, not %2: open it once for recording (a disk with room)</source>
        <translation>схема базы учёта имеет версию %1, а не %2: откройте её один раз для записи (на диске со свободным местом)</translation>
    </message>
    <message>
        <source>cannot read who owns the tables</source>
        <translation>не удаётся узнать владельца таблиц</translation>
    </message>
    <message>
        <source>nothing can be written: %1</source>
        <translation>записать ничего нельзя: %1</translation>
    </message>
    <message>
        <source>prune needs --keep N (N at least 1) or --older-than TIME</source>
        <translation>для удаления нужно --keep N (N не меньше 1) или --older-than TIME</translation>
    </message>
    <message>
        <source>prune trims operations and signal readings by age only: give --older-than TIME</source>
        <translation>операции и измерения сигнала удаляются только по возрасту: укажите --older-than TIME</translation>
    </message>
    <message>
        <source>the newest settings of %1: %2</source>
        <translation>последние настройки %1: %2</translation>
    </message>
    <message>
        <source>the snapshot of %1 taken %2: %3</source>
        <translation>снимок %1 от %2: %3</translation>
    </message>
    <message>
        <source>the stored settings are damaged (their SHA-256 is not %1); brenox-cli inventory check tells more</source>
        <translation>сохранённые настройки повреждены (их SHA-256 не %1); подробнее — brenox-cli inventory check</translation>
    </message>
    <message>
        <source>integrity check: %1</source>
        <translation>проверка целостности: %1</translation>
    </message>
    <message>
        <source>table %1 row %2 refers to a missing row of %3</source>
        <translation>таблица %1, строка %2 ссылается на отсутствующую строку %3</translation>
    </message>
    <message>
        <source>contents cannot be read: %1</source>
        <translation>содержимое не читается: %1</translation>
    </message>
    <message>
        <source>damaged settings %1 (their SHA-256 does not match), in snapshots of: %2</source>
        <translation>повреждённые настройки %1 (SHA-256 не совпадает), в снимках: %2</translation>
    </message>
    <message>
        <source>no modem</source>
        <translation>ни одного модема</translation>
    </message>
    <message numerus="yes">
        <source>%n snapshot(s) without their settings</source>
        <translation>
            <numerusform>%n снимок без своих настроек</numerusform>
            <numerusform>%n снимка без своих настроек</numerusform>
            <numerusform>%n снимков без своих настроек</numerusform>
        </translation>
    </message>
    <message>
        <source>no secrets key to seal with (--secrets-key, %1 or %2)</source>
        <translation>нет ключа секретов для шифрования (--secrets-key, %1 или %2)</translation>
    </message>
    <message>
        <source>cannot seal settings %1: %2</source>
        <translation>не удаётся зашифровать настройки %1: %2</translation>
    </message>
    <message>
        <source>sealed, but the old text is still in the file&apos;s free pages: %1</source>
        <translation>зашифровано, но старый текст ещё остаётся в свободных страницах файла: %1</translation>
    </message>
</context>
<context>
    <name>VInventoryLocation</name>
    <message>
        <source>The inventory location is empty.</source>
        <translation>Место базы учёта не указано.</translation>
    </message>
    <message>
        <source>The inventory URL &quot;%1&quot; is not a valid URL: %2</source>
        <translation>URL базы учёта &quot;%1&quot; недействителен: %2</translation>
    </message>
    <message>
        <source>The inventory URL carries a password; leave it out and put it in ~/.pgpass (or the file PGPASSFILE names, or a service file) instead.</source>
        <translation>URL базы учёта содержит пароль; уберите его и укажите пароль в ~/.pgpass (или в файле, который называет PGPASSFILE, или в файле служб).</translation>
    </message>
    <message>
        <source>The inventory URL&apos;s option &quot;%1&quot; has a value it cannot carry.</source>
        <translation>Параметр &quot;%1&quot; URL базы учёта имеет недопустимое значение.</translation>
    </message>
    <message>
        <source>The inventory location &quot;%1&quot; is neither a file nor a postgresql:// URL.</source>
        <translation>Место базы учёта &quot;%1&quot; — не файл и не URL postgresql://.</translation>
    </message>
    <message>
        <source>The inventory location &quot;%1&quot; names no file.</source>
        <translation>Место базы учёта &quot;%1&quot; не называет файл.</translation>
    </message>
</context>
<context>
    <name>VInventoryRecorder</name>
    <message>
        <source>Not recorded in the inventory: %1</source>
        <translation>Не записано в базу учёта: %1</translation>
    </message>
    <message>
        <source>the program is ending</source>
        <translation>программа завершается</translation>
    </message>
    <message>
        <source>Not recorded in the inventory yet: %1; the records wait in the spool %2</source>
        <translation>Пока не записано в базу учёта: %1; записи ждут в очереди %2</translation>
    </message>
    <message>
        <source>Not recorded in the inventory: %1; nor in the spool: %2</source>
        <translation>Не записано в базу учёта: %1; и в очередь тоже: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n inventory record(s) wait in the spool %1 (brenox-cli inventory sync writes them)</source>
        <translation>
            <numerusform>%n запись учёта ждёт в очереди %1 (brenox-cli inventory sync запишет её)</numerusform>
            <numerusform>%n записи учёта ждут в очереди %1 (brenox-cli inventory sync запишет их)</numerusform>
            <numerusform>%n записей учёта ждут в очереди %1 (brenox-cli inventory sync запишет их)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n inventory record(s) could be kept nowhere</source>
        <translation>
            <numerusform>%n запись учёта некуда было сохранить</numerusform>
            <numerusform>%n записи учёта некуда было сохранить</numerusform>
            <numerusform>%n записей учёта некуда было сохранить</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VInventoryReports</name>
    <message>
        <source>the snapshot of %1 taken %2: %3</source>
        <translation>снимок %1 от %2: %3</translation>
    </message>
</context>
<context>
    <name>VInventorySchema</name>
    <message>
        <source>the database holds other tables than an inventory&apos;s (%1)</source>
        <translation>в базе данных есть таблицы, не относящиеся к учёту (%1)</translation>
    </message>
    <message>
        <source>the inventory&apos;s schema is version %1, newer than this program knows (%2); use a newer Brenox</source>
        <translation>схема базы учёта имеет версию %1, новее известной программе (%2); используйте более новую версию Brenox</translation>
    </message>
    <message>
        <source>cannot bring the inventory to schema version %1: %2</source>
        <translation>не удаётся перевести базу учёта на версию схемы %1: %2</translation>
    </message>
    <message>
        <source>no step to version %1</source>
        <translation>нет шага к версии %1</translation>
    </message>
    <message>
        <source>the database holds a table schema_version but not the inventory&apos;s tables (%1 missing)%2</source>
        <translation>в базе данных есть таблица schema_version, но нет таблиц учёта (нет: %1)%2</translation>
    </message>
    <message>
        <source>; it holds %1</source>
        <translation>; в ней есть %1</translation>
    </message>
    <message>
        <source>the inventory&apos;s table schema_version is empty</source>
        <translation>таблица schema_version базы учёта пуста</translation>
    </message>
    <message>
        <source>the inventory&apos;s schema version &quot;%1&quot; is no version this program or an earlier one wrote</source>
        <translation>версия схемы базы учёта &quot;%1&quot; не записана ни этой программой, ни её прежними версиями</translation>
    </message>
    <message>
        <source>the database did not answer the question of its schema version</source>
        <translation>база данных не ответила на запрос версии схемы</translation>
    </message>
    <message>
        <source>cannot read the database&apos;s owner</source>
        <translation>не удаётся узнать владельца базы данных</translation>
    </message>
    <message>
        <source>there is no role &quot;%1&quot;</source>
        <translation>роли &quot;%1&quot; нет</translation>
    </message>
    <message>
        <source>the login role %1 is not a member of %2: the tables cannot be given to it (GRANT %2 TO %1)</source>
        <translation>роль входа %1 не входит в %2: передать ей таблицы нельзя (GRANT %2 TO %1)</translation>
    </message>
</context>
<context>
    <name>VInventorySpool</name>
    <message>
        <source>the spool %1 is held by another program</source>
        <translation>очередь %1 занята другой программой</translation>
    </message>
    <message>
        <source>cannot open the spool %1: %2</source>
        <translation>не удаётся открыть очередь %1: %2</translation>
    </message>
    <message>
        <source>cannot write the spool %1: %2</source>
        <translation>не удаётся записать очередь %1: %2</translation>
    </message>
    <message>
        <source>cannot read the spool %1: %2</source>
        <translation>не удаётся прочитать очередь %1: %2</translation>
    </message>
    <message>
        <source>cannot remove the spool %1</source>
        <translation>не удаётся удалить очередь %1</translation>
    </message>
    <message>
        <source>cannot rewrite the spool %1: %2</source>
        <translation>не удаётся перезаписать очередь %1: %2</translation>
    </message>
    <message>
        <source>a spooled record names no modem</source>
        <translation>запись в очереди не называет модем</translation>
    </message>
    <message>
        <source>a spooled record of an unknown kind &quot;%1&quot;</source>
        <translation>запись в очереди неизвестного вида &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>VInventoryStatement</name>
    <message>
        <source>cancelled: the program is ending</source>
        <translation>отменено: программа завершается</translation>
    </message>
    <message>
        <source>the connection to the server is lost</source>
        <translation>соединение с сервером потеряно</translation>
    </message>
    <message>
        <source>the server did not answer within %1 s</source>
        <translation>сервер не ответил за %1 с</translation>
    </message>
</context>
<context>
    <name>VInventoryTime</name>
    <message>
        <source>%1: &quot;%2&quot; is no time (%3)</source>
        <translation>%1: &quot;%2&quot; — не время (%3)</translation>
    </message>
    <message>
        <source>yyyy-MM-dd, yyyy-MM-dd HH:mm[:ss] or ISO 8601 yyyy-MM-ddTHH:mm[:ss][Z|+HH:MM]</source>
        <translation>yyyy-MM-dd, yyyy-MM-dd HH:mm[:ss] или ISO 8601 yyyy-MM-ddTHH:mm[:ss][Z|+HH:MM]</translation>
    </message>
</context>
<context>
    <name>VJobList</name>
    <message>
        <source>the name is empty</source>
        <translation>имя пустое</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; holds &quot;%2&quot;, which a file name cannot hold</source>
        <translation>имя &quot;%1&quot; содержит &quot;%2&quot;, недопустимый в имени файла</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; cannot be a file name</source>
        <translation>имя &quot;%1&quot; не может быть именем файла</translation>
    </message>
    <message>
        <source>cannot read the password file &quot;%1&quot;: %2</source>
        <translation>не удаётся прочитать файл пароля &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>the password file &quot;%1&quot; is empty</source>
        <translation>файл пароля &quot;%1&quot; пуст</translation>
    </message>
    <message>
        <source>the password holds a line break, which would end the login command</source>
        <translation>в пароле есть перевод строки, который завершил бы команду входа</translation>
    </message>
    <message>
        <source>the password holds a character the modem cannot receive</source>
        <translation>в пароле есть символ, который модем не может принять</translation>
    </message>
    <message>
        <source>cannot read the job list: %1</source>
        <translation>не удаётся прочитать список заданий: %1</translation>
    </message>
    <message>
        <source>the job list has no header row</source>
        <translation>в списке заданий нет строки заголовка</translation>
    </message>
    <message>
        <source>column %1 has no name</source>
        <translation>у столбца %1 нет имени</translation>
    </message>
    <message>
        <source>unknown column &quot;%1&quot;: not a settings key, nor one of name, connection, password, password-file, new-password</source>
        <translation>неизвестный столбец &quot;%1&quot;: это не ключ настроек и не один из name, connection, password, password-file, new-password</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; appears twice (first as column %2)</source>
        <translation>столбец &quot;%1&quot; встречается дважды (впервые как столбец %2)</translation>
    </message>
    <message>
        <source>the header has no &quot;name&quot; column</source>
        <translation>в заголовке нет столбца &quot;name&quot;</translation>
    </message>
    <message>
        <source>the header has no &quot;connection&quot; column</source>
        <translation>в заголовке нет столбца &quot;connection&quot;</translation>
    </message>
    <message>
        <source>the header has neither a &quot;password&quot; nor a &quot;password-file&quot; column</source>
        <translation>в заголовке нет ни столбца &quot;password&quot;, ни столбца &quot;password-file&quot;</translation>
    </message>
    <message>
        <source>the passwd step needs a &quot;new-password&quot; column</source>
        <translation>для смены пароля нужен столбец &quot;new-password&quot;</translation>
    </message>
    <message>
        <source>the row has %1 fields, the header %2</source>
        <translation>полей в строке: %1, в заголовке: %2</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; is already used on line %2</source>
        <translation>имя &quot;%1&quot; уже использовано в строке %2</translation>
    </message>
    <message>
        <source>bad connection: %1</source>
        <translation>неверное подключение: %1</translation>
    </message>
    <message>
        <source>both a password and a password file are given</source>
        <translation>заданы и пароль, и файл пароля</translation>
    </message>
    <message>
        <source>no password for &quot;%1&quot;</source>
        <translation>нет пароля для &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no new password for the passwd step</source>
        <translation>нет нового пароля для смены пароля</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the job list has no rows</source>
        <translation>в списке заданий нет строк</translation>
    </message>
    <message>
        <source>shard &quot;%1&quot;: expected I/N with 0 &lt;= I &lt; N, such as 0/4</source>
        <translation>shard &quot;%1&quot;: ожидается I/N, где 0 &lt;= I &lt; N, например 0/4</translation>
    </message>
    <message>
        <source>the job list is not UTF-8 text: byte 0x%1 cannot stand here; save the file as UTF-8</source>
        <translation>список заданий — не текст в UTF-8: байт 0x%1 здесь недопустим; сохраните файл в UTF-8</translation>
    </message>
    <message>
        <source>the password cannot be used: %1</source>
        <translation>пароль нельзя использовать: %1</translation>
    </message>
    <message>
        <source>the new password cannot be used: %1</source>
        <translation>новый пароль нельзя использовать: %1</translation>
    </message>
    <message>
        <source>the password file is refused: %1</source>
        <translation>файл пароля отклонён: %1</translation>
    </message>
</context>
<context>
    <name>VKeyring</name>
    <message>
        <source>The keyring did not answer within %1 s</source>
        <translation>Связка ключей не ответила за %1 с</translation>
    </message>
    <message>
        <source>The keyring refused the request</source>
        <translation>Связка ключей отклонила запрос</translation>
    </message>
</context>
<context>
    <name>VModemCommands</name>
    <message>
        <source>The password must not be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>The password cannot contain &quot;;&quot;</source>
        <translation>Пароль не может содержать &quot;;&quot;</translation>
    </message>
    <message>
        <source>The password cannot contain a line break</source>
        <translation>В пароле есть перевод строки</translation>
    </message>
    <message>
        <source>The password cannot contain control characters</source>
        <translation>В пароле управляющие символы</translation>
    </message>
    <message>
        <source>The password can only use Latin-1 characters</source>
        <translation>Только символы Latin-1</translation>
    </message>
    <message>
        <source>The password can have at most %1 characters</source>
        <translation>Пароль: не более %1 символов</translation>
    </message>
</context>
<context>
    <name>VModemSession</name>
    <message>
        <source>Differs from the template in %1</source>
        <translation>Отличается от шаблона: %1</translation>
    </message>
    <message>
        <source>Read back differs from what was written in %1</source>
        <translation>Прочитанные значения не совпадают с записанными: %1</translation>
    </message>
    <message>
        <source>The modem sent no settings; no backup was saved</source>
        <translation>Модем не прислал настроек; резервная копия не сохранена</translation>
    </message>
    <message>
        <source>Cannot save the backup to %1</source>
        <translation>Не удаётся сохранить резервную копию в %1</translation>
    </message>
    <message>
        <source>Resetting Modem...</source>
        <translation>Перезагрузка модема...</translation>
    </message>
    <message>
        <source>Writing default Modem settings...</source>
        <translation>Запись настроек модема по умолчанию...</translation>
    </message>
</context>
<context>
    <name>VOutcome</name>
    <message>
        <source>Operation cancelled</source>
        <translation>Операция отменена</translation>
    </message>
</context>
<context>
    <name>VPasswordChange</name>
    <message>
        <source>Changing Password...</source>
        <translation>Смена пароля...</translation>
    </message>
    <message>
        <source>The new password cannot be sent to the modem</source>
        <translation>Новый пароль нельзя передать модему</translation>
    </message>
</context>
<context>
    <name>VPrivateFile</name>
    <message>
        <source>%1 exists already and is not replaced</source>
        <translation>%1 уже существует и не заменяется</translation>
    </message>
    <message>
        <source>%1 could not be written: %2; nothing was changed</source>
        <translation>%1 записать не удалось: %2; ничего не изменено</translation>
    </message>
    <message>
        <source>%1 was written, but its folder could not be synced to disk: %2</source>
        <translation>%1 записан, но его папку не удалось сбросить на диск: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made: %2</source>
        <translation>не удаётся создать папку %1: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>не удаётся создать папку %1</translation>
    </message>
    <message>
        <source>%1 is a symbolic link: it is not written through</source>
        <translation>%1 — символическая ссылка: запись через неё не выполняется</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 не открывается: %2</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 — не обычный файл</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 принадлежит другому пользователю</translation>
    </message>
    <message>
        <source>%1 can be written by other users</source>
        <translation>%1 доступен для записи другим пользователям</translation>
    </message>
</context>
<context>
    <name>VProtocol</name>
    <message>
        <source>Communication Channel is not provided</source>
        <translation>Не задан канал связи</translation>
    </message>
    <message>
        <source>Another operation is still running</source>
        <translation>Ещё выполняется другая операция</translation>
    </message>
    <message>
        <source>Too long modem response</source>
        <translation>Слишком длинный ответ модема</translation>
    </message>
    <message>
        <source>Invalid response format</source>
        <translation>Неверный формат ответа</translation>
    </message>
    <message>
        <source>Loo many lines in modem response.</source>
        <translation>Слишком много строк в ответе модема.</translation>
    </message>
    <message>
        <source>No OK from modem. Response truncated.</source>
        <translation>Модем не ответил OK. Ответ обрезан.</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Неверный пароль</translation>
    </message>
    <message>
        <source>Flash write failed</source>
        <translation>Ошибка записи во флеш-память</translation>
    </message>
    <message>
        <source>Unknown error code: %1</source>
        <translation>Неизвестный код ошибки: %1</translation>
    </message>
    <message>
        <source>The line sends the commands back (a loopback plug, or a local modem in command mode?): no modem answers on it</source>
        <translation>Линия возвращает отправленные команды (заглушка-петля или местный модем в командном режиме?): модем на ней не отвечает</translation>
    </message>
</context>
<context>
    <name>VReadSettings</name>
    <message>
        <source>Reading settings from modem...</source>
        <translation>Чтение настроек из модема...</translation>
    </message>
    <message>
        <source>Invalid settings format</source>
        <translation>Неверный формат настроек</translation>
    </message>
</context>
<context>
    <name>VSecretsKey</name>
    <message>
        <source>The secrets key %1 cannot be used: libsodium does not start.</source>
        <translation>Ключ секретов %1 нельзя использовать: libsodium не запускается.</translation>
    </message>
    <message>
        <source>The secrets key %1 does not exist (brenox-cli inventory key new makes one).</source>
        <translation>Ключа секретов %1 нет (его создаёт brenox-cli inventory key new).</translation>
    </message>
    <message>
        <source>The secrets key cannot be used: %1.</source>
        <translation>Ключ секретов нельзя использовать: %1.</translation>
    </message>
    <message>
        <source>The secrets key %1 cannot be read: %2</source>
        <translation>Не удаётся прочитать ключ секретов %1: %2</translation>
    </message>
    <message>
        <source>The secrets key %1 holds no key (a line of %2 bytes in base64).</source>
        <translation>В файле %1 нет ключа (строки из %2 байт в base64).</translation>
    </message>
    <message>
        <source>No secrets key made: libsodium does not start.</source>
        <translation>Ключ секретов не создан: libsodium не запускается.</translation>
    </message>
    <message>
        <source>%1 exists; a new key never replaces one (the secrets sealed with it would be lost).</source>
        <translation>%1 уже есть; новый ключ никогда не заменяет существующий (зашифрованные им секреты были бы потеряны).</translation>
    </message>
    <message>
        <source>Cannot write the secrets key %1: %2</source>
        <translation>Не удаётся записать ключ секретов %1: %2</translation>
    </message>
</context>
<context>
    <name>VSettings</name>
    <message>
        <source>%1 is left as it is, it cannot be read back as settings: %2</source>
        <translation>%1 оставлен без изменений, его нельзя прочитать как настройки: %2</translation>
    </message>
    <message>
        <source>%1 cannot be written</source>
        <translation>Не удаётся записать %1</translation>
    </message>
    <message>
        <source>no private temporary folder can be made: %1</source>
        <translation>не удаётся создать личную временную папку: %1</translation>
    </message>
    <message>
        <source>no private temporary file can be made: %1</source>
        <translation>не удаётся создать личный временный файл: %1</translation>
    </message>
    <message>
        <source>the settings text cannot be made in %1</source>
        <translation>текст настроек не удаётся составить в %1</translation>
    </message>
    <message>
        <source>the settings text cannot be made: %1</source>
        <translation>текст настроек не удаётся составить: %1</translation>
    </message>
</context>
<context>
    <name>VSettingsCheck</name>
    <message>
        <source>the key holds characters other than Latin letters, digits and &quot;_&quot;</source>
        <translation>ключ содержит символы, кроме латинских букв, цифр и &quot;_&quot;</translation>
    </message>
    <message>
        <source>unknown key: no field in the window shows it</source>
        <translation>неизвестный ключ: его не показывает ни одно поле окна</translation>
    </message>
</context>
<context>
    <name>VSettingsDiff</name>
    <message>
        <source>(absent)</source>
        <translation>(отсутствует)</translation>
    </message>
</context>
<context>
    <name>VSettingsFile</name>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>the file is larger than 1 MiB, which no settings file is</source>
        <translation>файл больше 1 МиБ, а файлы настроек такими не бывают</translation>
    </message>
    <message>
        <source>it holds no settings: this is not a settings file</source>
        <translation>в нём нет настроек: это не файл настроек</translation>
    </message>
    <message>
        <source>a control character (code %1): this is not a text file</source>
        <translation>управляющий символ (код %1): это не текстовый файл</translation>
    </message>
    <message>
        <source>the section heading has no &quot;]&quot;</source>
        <translation>в заголовке раздела нет &quot;]&quot;</translation>
    </message>
    <message>
        <source>text after the section heading</source>
        <translation>текст после заголовка раздела</translation>
    </message>
    <message>
        <source>neither a setting (KEY=value), a section heading nor a comment</source>
        <translation>не настройка (КЛЮЧ=значение), не заголовок раздела и не комментарий</translation>
    </message>
    <message>
        <source>no key before &quot;=&quot;</source>
        <translation>нет ключа перед &quot;=&quot;</translation>
    </message>
    <message>
        <source>%1 lies in the section [%2]; settings belong in [General]</source>
        <translation>%1 находится в разделе [%2]; настройки должны быть в разделе [General]</translation>
    </message>
    <message>
        <source>%1 is given a second time (first on line %2)</source>
        <translation>%1 задан повторно (впервые в строке %2)</translation>
    </message>
    <message>
        <source>the value of %1 holds &quot;;&quot; outside double quotes, where the value would end; put the value in double quotes if &quot;;&quot; belongs to it</source>
        <translation>значение %1 содержит &quot;;&quot; вне двойных кавычек, где значение закончилось бы; заключите значение в двойные кавычки, если &quot;;&quot; входит в него</translation>
    </message>
    <message>
        <source>the value of %1 ends in &quot;\&quot;</source>
        <translation>значение %1 оканчивается на &quot;\&quot;</translation>
    </message>
    <message>
        <source>the value of %1 holds an escape that is not a character</source>
        <translation>значение %1 содержит escape-последовательность, которая не задаёт символ</translation>
    </message>
    <message>
        <source>the value of %1 holds a backslash that starts no escape; write &quot;\\&quot; for a backslash</source>
        <translation>значение %1 содержит обратную косую черту вне escape-последовательности; саму черту записывают как &quot;\\&quot;</translation>
    </message>
    <message>
        <source>the value of %1 opens a double quote and does not close it</source>
        <translation>в значении %1 открыта двойная кавычка, но не закрыта</translation>
    </message>
    <message>
        <source>the value of %1 is stored data of another kind, not text</source>
        <translation>значение %1 — сохранённые данные другого типа, а не текст</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>файл не найден</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>это не файл</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, строка %2: %3</translation>
    </message>
</context>
<context>
    <name>VSettingsGUI</name>
    <message>
        <source>The form cannot show the value this setting holds: %1 (%2). It is kept as it is until you change this field.</source>
        <translation>Форма не может показать значение этой настройки: %1 (%2). Оно сохраняется без изменений, пока вы не измените это поле.</translation>
    </message>
    <message>
        <source>no SIM card would be in use</source>
        <translation>ни одна SIM-карта не использовалась бы</translation>
    </message>
    <message>
        <source>Not an IP address or a host name: Write Settings refuses it.</source>
        <translation>Это не IP-адрес и не имя узла: «Записать настройки» его не запишет.</translation>
    </message>
    <message>
        <source>A whole number from %1 to %2</source>
        <translation>Целое число от %1 до %2</translation>
    </message>
    <message>
        <source>A whole number</source>
        <translation>Целое число</translation>
    </message>
    <message>
        <source>On (1) or off (0)</source>
        <translation>Включено (1) или выключено (0)</translation>
    </message>
    <message>
        <source>One of: %1</source>
        <translation>Одно из: %1</translation>
    </message>
    <message numerus="yes">
        <source>One of %n choices</source>
        <translation>
            <numerusform>Один из %n вариантов</numerusform>
            <numerusform>Один из %n вариантов</numerusform>
            <numerusform>Один из %n вариантов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Text of up to %n character(s)</source>
        <translation>
            <numerusform>Текст не длиннее %n символа</numerusform>
            <numerusform>Текст не длиннее %n символов</numerusform>
            <numerusform>Текст не длиннее %n символов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Up to %n digit(s)</source>
        <translation>
            <numerusform>Не более %n цифры</numerusform>
            <numerusform>Не более %n цифр</numerusform>
            <numerusform>Не более %n цифр</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>An IP address or a host name of up to %n character(s); empty: none</source>
        <translation>
            <numerusform>IP-адрес или имя узла не длиннее %n символа; пусто — нет</numerusform>
            <numerusform>IP-адрес или имя узла не длиннее %n символов; пусто — нет</numerusform>
            <numerusform>IP-адрес или имя узла не длиннее %n символов; пусто — нет</numerusform>
        </translation>
    </message>
    <message>
        <source>An IP address or a host name, and a port from %1 to %2</source>
        <translation>IP-адрес или имя узла и порт от %1 до %2</translation>
    </message>
    <message>
        <source>A dotted IPv4 address; 0.0.0.0: none</source>
        <translation>Адрес IPv4 через точки; 0.0.0.0 — нет</translation>
    </message>
    <message>
        <source>Ten phone groups, each on or off</source>
        <translation>Десять телефонных групп, каждая включена или выключена</translation>
    </message>
    <message>
        <source>A time of day hh:mm, the hours from %1 to %2</source>
        <translation>Время чч:мм, часы от %1 до %2</translation>
    </message>
    <message>
        <source>On or off, a day, an hour and a minute</source>
        <translation>Включено или выключено, день, час и минута</translation>
    </message>
    <message>
        <source>%1 (key %2)</source>
        <translation>%1 (ключ %2)</translation>
    </message>
    <message>
        <source>on</source>
        <translation>включено</translation>
    </message>
    <message>
        <source>off</source>
        <translation>выключено</translation>
    </message>
    <message>
        <source>Factory default: none</source>
        <translation>Заводское значение: нет</translation>
    </message>
    <message>
        <source>Factory default: %1</source>
        <translation>Заводское значение: %1</translation>
    </message>
</context>
<context>
    <name>VSettingsSchema</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>TCP socket check %1</source>
        <translation>Проверка соединения TCP %1</translation>
    </message>
    <message>
        <source>PING check %1</source>
        <translation>Проверка PING %1</translation>
    </message>
    <message>
        <source>Client or server</source>
        <translation>Клиент или сервер</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>часы</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>минуты</translation>
    </message>
    <message>
        <source>Schedule kind</source>
        <translation>Тип расписания</translation>
    </message>
    <message>
        <source>no field in the window</source>
        <translation>нет поля в окне</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation>&quot;%1&quot; — не целое число</translation>
    </message>
    <message>
        <source>value %1 is out of range %2–%3</source>
        <translation>значение %1 вне диапазона %2–%3</translation>
    </message>
    <message>
        <source>flag %1 is neither 0 nor 1</source>
        <translation>флаг %1 не равен ни 0, ни 1</translation>
    </message>
    <message>
        <source>choice %1 is not one the form lists</source>
        <translation>вариант %1 отсутствует в списке формы</translation>
    </message>
    <message>
        <source>%1 characters, more than the %2 the field holds</source>
        <translation>%1 симв., а поле вмещает не более %2</translation>
    </message>
    <message>
        <source>a PIN code holds digits only</source>
        <translation>PIN-код может содержать только цифры</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds more than one &quot;:&quot;; the form keeps a host and a port only</source>
        <translation>&quot;%1&quot; содержит более одного &quot;:&quot;; форма хранит только хост и порт</translation>
    </message>
    <message>
        <source>the host has %1 characters, more than the %2 the field holds</source>
        <translation>имя хоста — %1 симв., а поле вмещает не более %2</translation>
    </message>
    <message>
        <source>port &quot;%1&quot; is not a whole number</source>
        <translation>порт &quot;%1&quot; — не целое число</translation>
    </message>
    <message>
        <source>port %1 is out of range %2–%3</source>
        <translation>порт %1 вне диапазона %2–%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address</source>
        <translation>&quot;%1&quot; — не адрес IPv4</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not %2 characters of 0 and 1</source>
        <translation>&quot;%1&quot; — не строка из %2 символов 0 и 1</translation>
    </message>
    <message>
        <source>hour %1 is out of range %2–%3</source>
        <translation>час %1 вне диапазона %2–%3</translation>
    </message>
    <message>
        <source>minute %1 is out of range %2–%3</source>
        <translation>минута %1 вне диапазона %2–%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time hh:mm</source>
        <translation>&quot;%1&quot; — не время в формате чч:мм</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an event time enabled:day:hh:mm</source>
        <translation>&quot;%1&quot; — не время события в формате вкл:день:чч:мм</translation>
    </message>
    <message>
        <source>day %1 is not one the form lists</source>
        <translation>день %1 отсутствует в списке формы</translation>
    </message>
    <message>
        <source>no field in the window shows this key</source>
        <translation>этот ключ не показывает ни одно поле окна</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address or a host name</source>
        <translation>&quot;%1&quot; — не IP-адрес и не имя узла</translation>
    </message>
</context>
<context>
    <name>VSettingsSendCheck</name>
    <message>
        <source>the value cannot be sent to the modem: it contains &quot;;&quot;, a line break or a character outside Latin-1</source>
        <translation>значение нельзя передать модему: оно содержит &quot;;&quot;, перевод строки или символ вне Latin-1</translation>
    </message>
    <message>
        <source>the value of %1 cannot be sent to the modem: it contains &quot;;&quot;, a line break or a character outside Latin-1</source>
        <translation>значение %1 нельзя передать модему: оно содержит &quot;;&quot;, перевод строки или символ вне Latin-1</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; cannot be sent to the modem: a key holds only letters, digits and &quot;_&quot;</source>
        <translation>ключ &quot;%1&quot; нельзя передать модему: ключ может содержать только буквы, цифры и &quot;_&quot;</translation>
    </message>
    <message>
        <source>The value of %1 is too long for the modem: %2 characters, at most %3 fit in a PUT packet</source>
        <translation>Значение %1 слишком длинное для модема: %2 символов, в пакет PUT помещается не более %3</translation>
    </message>
</context>
<context>
    <name>VSignalMonitor</name>
    <message>
        <source>The connection to the modem was closed</source>
        <translation>Соединение с модемом закрыто</translation>
    </message>
    <message>
        <source>Communication Channel is not provided</source>
        <translation>Не задан канал связи</translation>
    </message>
    <message>
        <source>Reading signal...</source>
        <translation>Чтение уровня сигнала...</translation>
    </message>
</context>
<context>
    <name>VSignalQuality</name>
    <message>
        <source>poor</source>
        <translation>слабый</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>средний</translation>
    </message>
    <message>
        <source>good</source>
        <translation>хороший</translation>
    </message>
    <message>
        <source>excellent</source>
        <translation>отличный</translation>
    </message>
</context>
<context>
    <name>VSignalSeries</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
</context>
<context>
    <name>VSqliteDriver</name>
    <message>
        <source>Unable to execute statement</source>
        <translation>Не удалось выполнить запрос</translation>
    </message>
    <message>
        <source>Unable to fetch row</source>
        <translation>Не удалось прочитать строку</translation>
    </message>
    <message>
        <source>SQLite&apos;s library cannot be loaded</source>
        <translation>Не удаётся загрузить библиотеку SQLite</translation>
    </message>
    <message>
        <source>Error opening database</source>
        <translation>Ошибка открытия базы данных</translation>
    </message>
    <message>
        <source>the database is not open</source>
        <translation>база данных не открыта</translation>
    </message>
    <message>
        <source>the statement is empty</source>
        <translation>запрос пуст</translation>
    </message>
    <message>
        <source>Parameter count mismatch</source>
        <translation>Число параметров не совпадает</translation>
    </message>
    <message>
        <source>Unable to begin transaction</source>
        <translation>Не удалось начать транзакцию</translation>
    </message>
    <message>
        <source>Unable to commit transaction</source>
        <translation>Не удалось завершить транзакцию</translation>
    </message>
    <message>
        <source>Unable to rollback transaction</source>
        <translation>Не удалось откатить транзакцию</translation>
    </message>
</context>
<context>
    <name>VWriteSettings</name>
    <message>
        <source>Writing settings to modem...</source>
        <translation>Запись настроек в модем...</translation>
    </message>
    <message>
        <source>The modem may now hold a mix of old and new settings.</source>
        <translation>Теперь в модеме может быть смесь старых и новых настроек.</translation>
    </message>
</context>
<context>
    <name>frmInfo</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>&amp;Copy To Clipboard</source>
        <translation>&amp;Копировать</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Configures Velkora GSM/3G data modems.</source>
        <translation>Настройка модемов передачи данных GSM/3G Velkora.</translation>
    </message>
    <message>
        <source>Settings file (.vcfg) to open.</source>
        <translation>Открываемый файл настроек (.vcfg).</translation>
    </message>
    <message>
        <source>brenox: only one settings file can be opened; %1 were given</source>
        <translation>brenox: можно открыть только один файл настроек; указано: %1</translation>
    </message>
    <message>
        <source>brenox: cannot load the settings file %1</source>
        <translation>brenox: не удалось загрузить файл настроек %1</translation>
    </message>
</context>
</TS>
