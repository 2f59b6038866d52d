<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Connect</name>
    <message>
        <source>Connection Configuration</source>
        <translation>Настройка подключения</translation>
    </message>
    <message>
        <source>Modem Password</source>
        <translation>Пароль модема</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>COM-порт</translation>
    </message>
    <message>
        <source>Serial port selection</source>
        <translation>Выбор COM-порта</translation>
    </message>
    <message>
        <source>Optical Port</source>
        <translation>Оптический порт</translation>
    </message>
    <message>
        <source>Meter Password</source>
        <translation>Пароль счётчика</translation>
    </message>
    <message>
        <source>Dialup</source>
        <translation>Дозвон (CSD)</translation>
    </message>
    <message>
        <source>Modem port selection</source>
        <translation>Порт модема</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>Скорость</translation>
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
        <source>Phone number</source>
        <translation>Номер телефона</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Интернет</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;IP address&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;IP-адрес&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Port number&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Номер порта&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
</context>
<context>
    <name>FirmwareUpgrade</name>
    <message>
        <source>Firmware Update</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>Firmare file</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Reset settings</source>
        <translation>Сброс настроек</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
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
    <name>MainWindow</name>
    <message>
        <source>Brenox</source>
        <translation>Brenox</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключить</translation>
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
        <source>Disconnect</source>
        <translation>Отключить</translation>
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
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Load Settings</source>
        <translation>Загрузить настройки</translation>
    </message>
    <message>
        <source>Save Settings</source>
        <translation>Сохранить настройки</translation>
    </message>
    <message>
        <source>Read Settings</source>
        <translation>Прочитать настройки</translation>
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
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Сменить пароль</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>Communication Log</source>
        <translation>Журнал обмена</translation>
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
        <source>Fail to load settings</source>
        <translation>Не удалось загрузить настройки</translation>
    </message>
    <message>
        <source>Save Settings file</source>
        <translation>Сохранение файла настроек</translation>
    </message>
    <message>
        <source>Fail to save settings</source>
        <translation>Не удалось сохранить настройки</translation>
    </message>
</context>
<context>
    <name>PasswordChangeDlg</name>
    <message>
        <source>Change Password</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Новый пароль</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Повтор пароля</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Сменить</translation>
    </message>
    <message>
        <source>Passwords are not equal</source>
        <translation>Пароли не совпадают</translation>
    </message>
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
        <source>The password can only use Latin-1 characters</source>
        <translation>Только символы Latin-1</translation>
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
    <name>Progress</name>
    <message>
        <source>Progress</source>
        <translation>Выполнение</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
</context>
<context>
    <name>VChannelSocket</name>
    <message>
        <source>Operation cancelled</source>
        <translation>Операция отменена</translation>
    </message>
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
        <source>Clear</source>
        <translation>Очистить</translation>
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
    <name>VWriteSettings</name>
    <message>
        <source>The value of %1 cannot be sent to the modem: it contains &quot;;&quot;, a line break or a character outside Latin-1</source>
        <translation>Значение %1 нельзя передать модему: оно содержит &quot;;&quot;, перевод строки или символ вне Latin-1</translation>
    </message>
    <message>
        <source>Writing settings to modem...</source>
        <translation>Запись настроек в модем...</translation>
    </message>
</context>
<context>
    <name>frmInfo</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Копировать</translation>
    </message>
</context>
</TS>
